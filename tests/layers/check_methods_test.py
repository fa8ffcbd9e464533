#!/usr/bin/env python3
"""scripts/check-methods on planted trees: a class of orders/ or order_detail/ (in any of their rooms)
declaring more than 60 member functions fails wherever they stand (declared, defined inline,
overloaded operators, constructors), and what is no member function passes (data members, function
objects, friends, a nested class's members, a class outside those folders).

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
    ("60 declared", "order_detail/a.h", cls(methods(60)), False),
    ("61 declared", "order_detail/a.h", cls(methods(61)), True),
    ("61 declared in a room of the list", "orders/lista/a.h", cls(methods(61)), True),
    ("60 declared in a room of the detail", "order_detail/item/a.h", cls(methods(60)), False),
    ("inline bodies and operators count", "order_detail/a.h",
     cls(methods(58) + "    bool Ok() const { return x_ > 0; }\n    TParte& operator=(const TParte&);\n"
         "    explicit TParte(int x);\n"), True),
    ("data members and function objects do not count", "order_detail/a.h",
     cls(methods(60) + "    int x_ = 0;\n    std::function<void(int)> Aviso = [](int) {};\n"
         "    TLink Link = Padrao();\n    TComponentRef<TQuery> q_;\n"), False),
    ("friends do not count", "order_detail/a.h",
     cls(methods(60) + "    friend int Ui(TParte& P) { return 0; }\n    friend class TMontagem;\n"), False),
    ("a nested class counts apart", "order_detail/a.h",
     cls(methods(50) + "    struct TDentro {\n" + methods(20, 100) + "    };\n"), False),
    ("a class of another folder", "framework/a.h", cls(methods(120)), False),
    ("a class in a source file", "orders/a.cpp",
     "namespace {\n" + cls(methods(61), "TLocal") + "}  // namespace\n", True),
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
