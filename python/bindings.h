#pragma once
// What the two halves of the Python module share: the disks' state as the laws read it, and the
// registration of each half.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "laws/distributions.h"

namespace gasbox::python {

namespace py = pybind11;

// One frame of a gas as the samplers read it: disks 0..n-1, heights and velocities in arrays
// of their own (the exact gas's own rows, or the many-disk gas's copies).
struct DiskColumns {
    int n = 0;
    const double* y = nullptr;
    const double* vx = nullptr;
    const double* vy = nullptr;
};

// Either gas: its columns now, and the setup its laws follow (as gasbox-sim builds it).
class GasSource {
  public:
    virtual ~GasSource() = default;
    virtual DiskColumns columns() = 0;
    virtual laws::GasSetup setup() const = 0;
};

// "vx", "vy", "speed", "height", "energy" (the names of gasbox-sim's CSV); ValueError else.
laws::Quantity quantityFrom(const std::string& name);

void bindEngines(py::module_& m);
void bindLaws(py::module_& m);

}  // namespace gasbox::python
