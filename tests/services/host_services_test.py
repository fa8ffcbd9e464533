#!/usr/bin/env python3
"""torva-host services as a person runs it: on a fresh demo database, a payment link is created and paid,
the registry answers once and then from the day's cache, and a postal code is found and added to the
host's tables; without the user's password it refuses to start."""
import os
import subprocess
import sys
import tempfile
import unittest

HOST = sys.argv[1]


class Services(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        ini = os.path.join(self.dir.name, "torva_vendas.ini")
        with open(os.open(ini, os.O_CREAT | os.O_WRONLY, 0o600), "w") as f:
            f.write("[TORVA_USER]\nPassword=DEMOROLE2024DEMOROLE2024DEMOR\n")
        self.env = dict(os.environ, TORVA_VENDAS_CONFIG=ini)
        self.db = os.path.join(self.dir.name, "demo.db")
        subprocess.run([HOST, "init", self.db], env=self.env, check=True, capture_output=True, timeout=120)

    def tearDown(self):
        self.dir.cleanup()

    def test_the_three_services_at_work(self):
        r = subprocess.run([HOST, "services", self.db], env=dict(self.env, TORVA_PASSWORD="ana2024"),
                           capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("CriarLinkPagamento: OK", r.stdout)
        self.assertIn("order 3 link: a1b2c3d4-1 | https://cielolink.com.br/a1b2c3d4 | P | E", r.stdout)
        self.assertIn("order 3 after the payment: 7f3e9a01 | A | A", r.stdout)
        self.assertIn("consultation 1: result 0 (111", r.stdout)
        self.assertIn("requests to the registry so far: 1\nconsultation 2: result 0", r.stdout)
        self.assertTrue(r.stdout.rstrip().endswith("01001-000 | Praça da Sé | Sé | São Paulo | SP | 3550308"))

    def test_needs_the_users_password(self):
        env = {k: v for k, v in self.env.items() if k != "TORVA_PASSWORD"}
        r = subprocess.run([HOST, "services", self.db], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 1)
        self.assertIn("TORVA_PASSWORD", r.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
