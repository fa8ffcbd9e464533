#!/usr/bin/env python3
"""scripts/check-layers on planted trees: each fault it must catch, and the sound forms it must let
through. Also plants an upward include into a copy of the real tree.

Usage: check_layers_test.py [REPO_ROOT]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else \
    os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(REPO, "scripts", "check-layers")


def run(root):
    p = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
    return p.returncode, p.stdout


# A small sound tree: one header per layer, each including the one below it.
BASE = {
    "platform/rtl/System.h": "#pragma once\n",
    "platform/rtl/internal/Detail.h": "// Detail.\n// Internal to platform/rtl: shared by its units.\n#pragma once\n",
    "platform/rtl/System.cpp": '#include "rtl/System.h"\n#include "rtl/internal/Detail.h"\n',
    "platform/oracle/Engine.h": '#pragma once\n#include "rtl/System.h"\n',
    "platform/oracle/Internal.h": "// Engine internals.\n// Internal to platform/oracle: not public.\n#pragma once\n#include <sqlite3.h>\n",
    "platform/oracle/Engine.cpp": '#include "oracle/Engine.h"\n#include "oracle/Internal.h"\n',
    "platform/db/DB.h": '#pragma once\n#include "oracle/Engine.h"\n',
    "platform/ui/Forms.h": '#pragma once\n#include "db/DB.h"\n#include <vector>\n',
    "platform/lang/siLang.h": '#pragma once\n#include "ui/Forms.h"\n',
    "platform/net/Http.cpp": "#include <curl/curl.h>\n#include <nlohmann/json.hpp>\n",
    "platform/soap/Xml.cpp": '#include <pugixml.hpp>\n#include "net/Http.h"\n',
    "platform/net/Http.h": "#pragma once\n",
    "framework/Rotinas.h": '#pragma once\n#include "ui/Forms.h"\n#include "lang/siLang.h"\n',
    "framework/U_Erro.h": '#pragma once\n#include "framework/Rotinas.h"\n',
    "services/Cep.h": '#pragma once\n#include "framework/Rotinas.h"\n',
    # The forms' folders in rooms: comum/ (interfaces, shared tables), regras/ (shared rules), one room a
    # form with its parts (and, item/regras/, its own rules).
    "orders/comum/Pedido.h": '#pragma once\n#include "services/Cep.h"\n',
    "order_detail/item/Item.cpp": '#include "orders/comum/Pedido.h"\n#include "services/Cep.h"\n'
                                  '#include "order_detail/item/regras/Preco.h"\n#include "order_detail/regras/Regra.h"\n',
    "orders/regras/Regra.h": '#pragma once\n#include "framework/Rotinas.h"\n',
    "order_detail/regras/Regra.h": '#pragma once\n#include "orders/regras/Regra.h"\n#include "framework/Rotinas.h"\n',
    "order_detail/item/regras/Preco.h": '#pragma once\n#include "order_detail/regras/Regra.h"\n',
    "order_detail/detalhe/ParteDoDetalhe.h": '#pragma once\n#include "orders/comum/Lista.h"\n',
    "order_detail/detalhe/ParteDoDetalhe.cpp": '#include "order_detail/detalhe/ParteDoDetalhe.h"\n'
                                               '#include "order_detail/regras/Regra.h"\n',
    "printing/Guia.cpp": '#include "framework/Rotinas.h"\n',
    "contracts/Frete.cpp": '#include "framework/Rotinas.h"\n',
    "host/Biblioteca.h": '#pragma once\n#include "framework/Rotinas.h"\n',
    "host/Biblioteca.cpp": '#include "host/Biblioteca.h"\n',
    # Forms: the list (a unit of three files), its interface, a detail and a form derived from it.
    "orders/comum/Lista.h": "#pragma once\nclass TLista { public: virtual ~TLista() = default; };\n",
    "orders/lista/U_Lista.h": '#pragma once\n#include "orders/comum/Lista.h"\nclass TF_Lista : public TLista { TORVA_CLASS(TF_Lista, TForm) };\nextern TF_Lista* F_Lista;\n',
    "orders/lista/U_Lista.cpp": '#include "orders/lista/U_Lista.h"\nTF_Lista* F_Lista = nullptr;\n',
    "orders/lista/U_Lista_Acoes.cpp": '#include "orders/lista/U_Lista.h"\nvoid Abre() { F_Lista = nullptr; }\n',
    "order_detail/detalhe/U_Detalhe.h": '#pragma once\n#include "orders/comum/Lista.h"\nstruct Ui_TF_Detalhe { int* DBEdit1; };\n'
                                'class TF_Detalhe : private Ui_TF_Detalhe {\n    TORVA_CLASS(TF_Detalhe, TForm)\n'
                                '    friend Ui_TF_Detalhe& Ui(TF_Detalhe& F) { return F; }\n};\n',
    "order_detail/detalhe/U_DetalheEspecial.h": '#pragma once\n#include "order_detail/detalhe/U_Detalhe.h"\n'
                                                "class TF_DetalheEspecial final : public TF_Detalhe { TORVA_CLASS(TF_DetalheEspecial, TF_Detalhe) };\n",
    "order_detail/item/U_Precos.h": "#pragma once\nstruct TPrecos { double Minimo; };\n",  # a plain unit, no form
    "order_detail/item/U_Item.cpp": '#include "orders/comum/Lista.h"\n#include "order_detail/item/U_Precos.h"\n'
                                    '// Opened by the list (F_Lista), never through Ui(F).\nconst char* nome = "F_Lista";\n',
    "hostsim/Sim.cpp": '#include "orders/comum/Pedido.h"\n#include "rtl/System.h"\n',
    "tests/order_detail/t.cpp": '#include "order_detail/detalhe/U_Detalhe.h"\nint* p(TF_Detalhe& d) { return Ui(d).DBEdit1; }\n',
    "tests/oracle/t.cpp": '#include "oracle/Internal.h"\n#include "host/Biblioteca.h"\n#include <sqlite3.h>\n',
    "bench/oracle/b.cpp": "#include <sqlite3.h>\n",
}

# Each planted file (path, text) and a piece of the fault line the checker must print.
PLANTED = [
    ("upward platform include", "platform/rtl/Bad.cpp", '#include "ui/Forms.h"\n', "platform/rtl includes platform/ui/Forms.h"),
    ("db on ui", "platform/db/Bad.cpp", '#include "ui/Forms.h"\n', "platform/db includes platform/ui/Forms.h"),
    ("ui on lang", "platform/ui/Bad.cpp", '#include "lang/siLang.h"\n', "platform/ui includes platform/lang/siLang.h"),
    ("net on db", "platform/net/Bad.cpp", '#include "db/DB.h"\n', "platform/net includes platform/db/DB.h"),
    ("platform on system code", "platform/ui/Bad.cpp", '#include "framework/Rotinas.h"\n', "platform/ui includes framework/Rotinas.h"),
    ("platform on tests", "platform/db/Bad.cpp", '#include "tests/oracle/t.cpp"\n', "platform/db includes tests/oracle/t.cpp"),
    ("later subsystem", "services/Bad.cpp", '#include "orders/comum/Pedido.h"\n', "services includes orders/comum/Pedido.h"),
    ("framework on services", "framework/Bad.h", '#include "services/Cep.h"\n', "framework includes services/Cep.h"),
    ("printing on orders", "printing/Bad.cpp", '#include "orders/comum/Pedido.h"\n', "printing includes orders/comum/Pedido.h"),
    ("order detail on printing", "order_detail/item/Bad.cpp", '#include "printing/Guia.h"\n', "order_detail includes printing/Guia.h"),
    ("host included", "framework/Bad.cpp", '#include "host/Biblioteca.h"\n', "framework includes host/Biblioteca.h"),
    ("host included by hostsim", "hostsim/Bad.cpp", '#include "host/Biblioteca.h"\n', "hostsim includes host/Biblioteca.h"),
    ("internal header", "platform/db/Bad.cpp", '#include "oracle/Internal.h"\n', "includes platform/oracle/Internal.h, internal to platform/oracle"),
    ("internal header from hostsim", "hostsim/Bad.cpp", '#include "rtl/internal/Detail.h"\n', "internal to platform/rtl"),
    ("sqlite outside oracle", "platform/db/Bad.cpp", "#include <sqlite3.h>\n", "includes SQLite"),
    ("sqlite quoted in system code", "framework/Bad.cpp", '#include "sqlite3.h"\n', "includes SQLite"),
    ("curl outside net", "services/Bad.cpp", "#include <curl/curl.h>\n", "includes libcurl"),
    ("pugixml outside soap", "platform/net/Bad.cpp", "#include <pugixml.hpp>\n", "includes pugixml"),
    ("sqlite in hostsim", "hostsim/Bad.cpp", "#  include <sqlite3.h>\n", "includes SQLite"),
    ("mismarked internal header", "platform/db/Bad.h", "// X.\n// Internal to platform/oracle: wrong.\n#pragma once\n", "marked internal to platform/oracle"),
    ("rule on a form", "orders/regras/Bad.cpp", '#include "orders/comum/Pedido.h"\n', "rules see no form"),
    ("room's rule on a form", "order_detail/item/regras/Bad.h", '#pragma once\n#include "order_detail/item/U_Precos.h"\n',
     "rules see no form"),
    ("rule on a framework form", "order_detail/regras/Bad.h", '#pragma once\n#include "framework/U_Erro.h"\n', "rules see no form"),
    ("form includes another form", "order_detail/detalhe/U_Outro.cpp", '#include "order_detail/detalhe/U_Detalhe.h"\n',
     "includes the form header order_detail/detalhe/U_Detalhe.h"),
    ("form global outside its unit", "order_detail/item/U_Item.cpp", '#include "orders/comum/Lista.h"\nvoid f() { F_Lista = 0; }\n',
     "reads F_Lista, the global of the form orders/lista/U_Lista, outside its unit"),
    ("form global in another folder's file", "orders/comum/Lista.cpp", "void f() { (void)F_Lista; }\n", "reads F_Lista"),
    ("room reaches another room's part", "order_detail/item/Bad.cpp", '#include "order_detail/detalhe/ParteDoDetalhe.h"\n',
     "the room order_detail/item includes order_detail/detalhe/ParteDoDetalhe.h of the room order_detail/detalhe"),
    ("room reaches a room of the other folder", "order_detail/item/Bad.cpp", '#include "orders/lista/U_Lista.h"\n',
     "the room order_detail/item includes orders/lista/U_Lista.h of the room orders/lista"),
    ("room reaches another room's own rules", "order_detail/detalhe/Bad.cpp", '#include "order_detail/item/regras/Preco.h"\n',
     "of the room order_detail/item/regras"),
    ("shared rule on a room's own rules", "order_detail/regras/Bad.h", '#pragma once\n#include "order_detail/item/regras/Preco.h"\n',
     "the room order_detail/regras includes order_detail/item/regras/Preco.h"),
    ("shared room on a form's room", "orders/comum/Bad.h", '#pragma once\n#include "orders/lista/U_Lista.h"\n',
     "the room orders/comum includes orders/lista/U_Lista.h"),
    ("file at a forms folder's root", "orders/Solto.cpp", '#include "orders/comum/Pedido.h"\n', "stands at the root of orders/"),
    ("Ui called by system code", "framework/Bad.cpp", "void f(TF_Detalhe& d) { Ui(d); }\n", "calls Ui()"),
    ("include cycle", "platform/rtl/A.h", '#pragma once\n#include "rtl/B.h"\n', "include cycle"),
]


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-layers-")
        self.addCleanup(shutil.rmtree, self.root)

    def write(self, files):
        for rel, text in files.items():
            path = os.path.join(self.root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)

    def test_sound_tree_passes(self):
        self.write(BASE)
        code, out = run(self.root)
        self.assertEqual(code, 0, out)

    def test_each_planted_fault_fails(self):
        for what, rel, text, expected in PLANTED:
            with self.subTest(what):
                shutil.rmtree(self.root)
                files = dict(BASE)
                files[rel] = text
                if what == "include cycle":
                    files["platform/rtl/B.h"] = '#pragma once\n#include "rtl/A.h"\n'
                if what == "order detail on printing":
                    files["printing/Guia.h"] = "#pragma once\n"
                self.write(files)
                code, out = run(self.root)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertIn(rel, out)

    def test_build_folders_are_not_read(self):
        files = dict(BASE)
        files["build-x/platform/rtl/Bad.cpp"] = '#include "ui/Forms.h"\n'
        files["platform/rtl/build/Gen.cpp"] = '#include "ui/Forms.h"\n'
        self.write(files)
        code, out = run(self.root)
        self.assertEqual(code, 0, out)

    def test_real_tree_with_planted_upward_include(self):
        tree = os.path.join(self.root, "tree")
        ignore = shutil.ignore_patterns(".git", "build", "build-*")
        for top in os.listdir(REPO):
            src = os.path.join(REPO, top)
            if os.path.isdir(src) and not (top.startswith(".") or top == "build" or top.startswith("build-")):
                shutil.copytree(src, os.path.join(tree, top), ignore=ignore)
        self.assertEqual(run(tree)[0], 0, "the tree itself must pass")
        target = os.path.join(tree, "platform", "rtl", "Classes.h")
        with open(target) as f:
            text = f.read()
        with open(target, "w") as f:
            f.write(text.replace("#pragma once\n", '#pragma once\n#include "db/DBTables.h"\n', 1))
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn("platform/rtl/Classes.h:", out)
        self.assertIn("platform/rtl includes platform/db/DBTables.h", out)
        # a form of the real tree that includes the order detail's header instead of its interface
        cut = os.path.join(tree, "order_detail", "cortes", "U_DigitacaoPedidoCorteProduto.cpp")
        with open(cut) as f:
            text = f.read()
        with open(cut, "w") as f:
            f.write('#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"\n' + text)
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn("order_detail/cortes/U_DigitacaoPedidoCorteProduto.cpp:1: includes the form header "
                      "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h", out)
        # ... which is also a room reaching into another
        self.assertIn("order_detail/cortes/U_DigitacaoPedidoCorteProduto.cpp:1: the room order_detail/cortes includes "
                      "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h of the room order_detail/detalhe", out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
