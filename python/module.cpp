// gasbox's compiled half for Python (_gasbox): the engines and the laws of gasbox-sim.
// python/gasbox/__init__.py is the package around it.

#include "python/bindings.h"

PYBIND11_MODULE(_gasbox, m) {
    m.doc() =
        "The engines and the laws of gasbox (the compiled half of the gasbox package; "
        "import gasbox).";
    m.attr("__version__") = GASBOX_VERSION;
    gasbox::python::bindEngines(m);
    gasbox::python::bindLaws(m);
}
