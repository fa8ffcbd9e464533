#!/usr/bin/env python3
"""scripts/check-methods on planted trees: a class of order_detail/ declaring more than 80 member
functions fails wherever they stand (declared, defined inline, overloaded operators, constructors),
and what is no member function passes (data members, function objects, friends, a nested class's
members, a class outside order_detail/).

Usage: check_methods_test.py [REPO_ROOT]
"""

import os
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else \
    os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(REPO, "scripts", "check-methods")


def methods(n, start=0):
    return "".join(f"    void M{i}(int x);\n" for i in range(start, start + n))


def cls(members, name="TParte"):
    return f"class {name} : public TBase {{\n  public:\n{members}}};\n"


CASES = [
    # name, file, text, fails
    ("80 declared", "order_detail/a.h", cls(methods(80)), False),
    ("81 declared", "order_detail/a.h", cls(methods(81)), True),
    ("inline bodies and operators count", "order_detail/a.h",
     cls(methods(78) + "    bool Ok() const { return x_ > 0; }\n    TParte& operator=(const TParte&);\n"
         "    explicit TParte(int x);\n"), True),
    ("data members and function objects do not count", "order_detail/a.h",
     cls(methods(80) + "    int x_ = 0;\n    std::function<void(int)> Aviso = [](int) {};\n"
         "    TLink Link = Padrao();\n    TComponentRef<TQuery> q_;\n"), False),
    ("friends do not count", "order_detail/a.h",
     cls(methods(80) + "    friend int Ui(TParte& P) { return 0; }\n    friend class TMontagem;\n"), False),
    ("a nested class counts apart", "order_detail/a.h",
     cls(methods(70) + "    struct TDentro {\n" + methods(20, 100) + "    };\n"), False),
    ("a class of another folder", "orders/a.h", cls(methods(120)), False),
    ("a class in a source file", "order_detail/a.cpp",
     "namespace {\n" + cls(methods(81), "TLocal") + "}  // namespace\n", True),
]


class CheckMethods(unittest.TestCase):
    def test_planted_trees(self):
        for name, path, text, fails in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
                p = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
                self.assertEqual(p.returncode, 1 if fails else 0, p.stdout + p.stderr)
                if fails:
                    self.assertIn(path + ":", p.stdout)


if __name__ == "__main__":
    unittest.main()
