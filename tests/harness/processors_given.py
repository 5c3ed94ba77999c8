"""The processors CTest gave the test that runs this, as many as it may run jobs at once."""

import os
import re


def processors_given():
    """The processors of the test's one resource group (torus_test_takes_processors in
    cmake/test_processors.cmake), or one where CTest, without the presets' resource file,
    said nothing."""
    group = os.environ.get("CTEST_RESOURCE_GROUP_0_PROCESSORS", "")
    slots = re.search(r"(?:^|,)slots:([0-9]+)(?:,|$)", group)
    return max(1, int(slots.group(1))) if slots else 1
