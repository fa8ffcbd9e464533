#!/usr/bin/env python3
"""scripts/check-functions on planted trees: a body past 200 lines fails wherever it stands (a
method in a class, a function whose lambda is long, one with braces inside its texts and comments),
and what is no function body passes (a long table, a function of the generated contracts).

Usage: check_functions_test.py [REPO_ROOT]
"""

import os
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else \
    os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(REPO, "scripts", "check-functions")


def body(lines, line="    x += 1;\n"):
    """A function body of exactly `lines` lines, its braces included."""
    return "{\n" + line * (lines - 2) + "}\n"


CASES = [
    # name, file, text, fails
    ("200 lines", "platform/a.cpp", "int F(int x) " + body(200), False),
    ("201 lines", "platform/a.cpp", "int F(int x) " + body(201), True),
    ("a const method in a class", "orders/a.h",
     "struct A {\n    int F() const " + body(201) + "};\n", True),
    ("a trailing return type", "framework/a.cpp", "auto F() -> std::vector<int> " + body(201), True),
    ("a lambda inside", "services/a.cpp",
     "void F() {\n    auto g = [](int y) " + body(200, "        y += 1;\n") + "    g(1);\n}\n", True),
    ("a long table", "hostsim/a.cpp", "const int kTable[] = " + body(300, "    1,\n"), False),
    ("the generated contracts", "contracts/a.cpp", "int F(int x) " + body(300), False),
    ("braces in texts and comments", "platform/a.cpp",
     "void F() {\n    const char* s = \"}\";  // }\n    /* } */ char c = '}';\n" + "    x += 1;\n" * 197 + "}\n",
     True),
]


class CheckFunctions(unittest.TestCase):
    def test_planted_trees(self):
        for name, path, text, fails in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
                p = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
                self.assertEqual(p.returncode, 1 if fails else 0, p.stdout)
                if fails:
                    self.assertIn(path + ":", p.stdout)


if __name__ == "__main__":
    unittest.main()
