"""Each test's soft checks (run_gasbox.check) make its result, in tests/e2e and tests/window."""
from run_gasbox import pytest_pyfunc_call  # noqa: F401
