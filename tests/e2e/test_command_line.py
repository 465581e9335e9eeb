"""The command line answers without a display: --help and --version print
and exit 0, anything else is named with the usage and exits 2."""

import subprocess

import pytest

from harness import binary

NO_DISPLAY = {"PATH": "/usr/bin:/bin"}


def run(*arguments):
    return subprocess.run([binary(), *arguments], env=NO_DISPLAY, capture_output=True, timeout=20, text=True)


@pytest.mark.parametrize("option, first_line", [
    ("--help", "Zarvane 1.00, a night-sky desktop toy. MIT licence."),
    ("--version", "Zarvane 1.00"),
])
def test_help_and_version_print_and_exit_0_with_no_display(option, first_line):
    result = run(option)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines()[0] == first_line, result.stdout
    assert "MIT" in result.stdout
    assert result.stderr == ""


@pytest.mark.parametrize("arguments, named", [
    (["--frobnicate"], "kelmoth: unknown argument '--frobnicate'"),
    (["--scale", "0"], "kelmoth: --scale '0' is not a number from 0.25 to 8"),
    (["--scale"], "kelmoth: --scale needs a number from 0.25 to 8"),
    (["-" + "x" * 5000], "kelmoth: unknown argument '-" + "x" * 59 + "... (5001 characters)'"),
])
def test_a_bad_argument_is_named_with_the_usage_and_exits_2_without_a_window(arguments, named):
    result = run(*arguments)
    assert result.returncode == 2, (result.stdout, result.stderr)
    assert result.stderr.splitlines() == [named, "Usage: kelmoth [--scale N]", "       kelmoth --help | --version"]
    assert result.stdout == ""
