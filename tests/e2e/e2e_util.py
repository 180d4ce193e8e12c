"""The end-to-end helpers under their old name: everything is in tests/support/run_gasbox.py."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from run_gasbox import *  # noqa: E402,F401,F403
