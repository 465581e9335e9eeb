"""Short of address space or of file descriptors, the program either refuses
to start with one short line and exit 1, or starts, runs with its cues and
quits with 0, printing nothing: never a crash, an abort, a failure in the
middle of a run or a library's own lines on the terminal.

The address spaces tried lie around the smallest in which the program
starts, found first by bisection: the fragile range, where a start succeeds
with little left for the run, its frames and its cues."""

import tempfile

import pytest

from resource_limits import address_space, descriptors, sanitized, smallest_that_starts, try_limits
from harness import SoundServer, VirtualDisplay

# MB above (or below) the smallest address space that starts: closely
# around it, then across where the sound player finds room for libpulse.
AROUND_THE_SMALLEST = [-3, -1, -0.3, 0, 0.3, 0.6, 1, 2, 3, 4, 6, 9, 12, 64, 256, 320, 384]
# Enough for libpulse too (the player wants 256 MB free for it): the cues
# reach the server.
COMFORTABLE_MB = 1024


@pytest.fixture(scope="module")
def desktop_with_sound():
    with tempfile.TemporaryDirectory() as folder, VirtualDisplay() as display, SoundServer(folder) as server:
        yield display, server


@pytest.fixture(scope="module")
def smallest_start(desktop_with_sound):
    """The smallest address space, in MB, in which the scene shows; every
    try on the way refused or started as it should."""
    smallest, tries = smallest_that_starts(*desktop_with_sound, 8, COMFORTABLE_MB)
    assert [str(t) for t in tries if not t.well()] == []
    assert smallest < COMFORTABLE_MB, "\n".join(map(str, tries))
    return smallest


@pytest.mark.skipif(sanitized(), reason="AddressSanitizer reserves terabytes of address space")
@pytest.mark.parametrize("above", AROUND_THE_SMALLEST, ids=lambda mb: f"smallest{mb:+g}MB")
def test_short_of_address_space_it_refuses_in_one_line_or_runs_and_quits(desktop_with_sound, smallest_start, above):
    outcome = try_limits(*desktop_with_sound, address_space(round(smallest_start + above, 2)))
    assert outcome.well(), f"{outcome} (the smallest that starts: {smallest_start} MB)"
    if above >= 2:  # clear of the bisection's step and of chance
        assert outcome.started, f"{outcome} (the smallest that starts: {smallest_start} MB)"


@pytest.mark.skipif(sanitized(), reason="AddressSanitizer reserves terabytes of address space")
def test_with_address_space_enough_for_the_sound_library_the_cues_are_heard(desktop_with_sound):
    outcome = try_limits(*desktop_with_sound, address_space(COMFORTABLE_MB), cues=2)
    assert outcome.well() and outcome.started and outcome.cues >= 2, outcome


# The sanitizers' runtime needs descriptors of its own (a pipe to test
# whether memory can be read, before each check of an object's type): short
# of them, it reports sound objects as not what they are.
@pytest.mark.skipif(sanitized(), reason="the sanitizers' checks need file descriptors of their own")
@pytest.mark.parametrize("count", [5, 6, 7, 8, 10, 12, 24])
def test_short_of_file_descriptors_it_refuses_in_one_line_or_runs_and_quits(desktop_with_sound, count):
    # 24 are enough for the sound too: both cues reach the server.
    outcome = try_limits(*desktop_with_sound, descriptors(count), cues=2 if count >= 24 else 0)
    assert outcome.well(), outcome
    if not outcome.started:
        assert "too few file descriptors" in outcome.printed, outcome
