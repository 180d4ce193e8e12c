"""Each test's soft checks (run_gasbox.check) make its result."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from run_gasbox import pytest_pyfunc_call  # noqa: E402,F401
