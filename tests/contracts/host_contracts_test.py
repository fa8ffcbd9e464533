#!/usr/bin/env python3
"""torva-host contracts as a person runs it: the census of the units the library registers when it is
loaded, a request envelope built through the in-memory transport, and the refusals of a wrong command
line or a missing library."""
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HOST, LIBRARY = sys.argv[1], sys.argv[2]


def run(*args):
    return subprocess.run([HOST, "contracts", *args], capture_output=True, text=True, timeout=60)


def envelope_with_args(interface, operation, args_xml):
    """contracts envelope with --args: a file holding args_xml."""
    with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False) as f:
        f.write(args_xml)
    try:
        return run("envelope", interface, operation, "--args", f.name, "--library", LIBRARY)
    finally:
        os.unlink(f.name)


# The contract units of subsystems 7 and 8 in the order they register at load, each with its line
# of the units' table: interfaces, operations, classes, complex types, array types, enumerations;
# then method and parameter registrations and item names.
UNITS = [
    ("WSIntegracaoRavex", (3, 49, 35, 30, 16, 0), (0, 0, 6)),
    ("WSIntegracaoSafeTrace", (1, 1, 0, 0, 0, 0), (0, 0, 0)),
    ("WSCargas", (1, 101, 468, 234, 89, 91), (101, 187, 117)),
    ("WSNFe", (1, 34, 174, 87, 30, 50), (34, 82, 32)),
    ("WSCTe", (1, 42, 238, 119, 49, 62), (42, 110, 53)),
    ("WSMDFe", (1, 11, 94, 47, 17, 32), (11, 28, 21)),
    ("InvoiceCareServices1", (1, 2, 0, 0, 0, 0), (0, 0, 0)),
    ("WS_MDE", (1, 9, 1, 1, 1, 0), (0, 0, 0)),
    ("U_RoterizacaoVisilogWS", (1, 3, 0, 0, 0, 0), (0, 0, 0)),
    ("ApisulLogProd", (1, 12, 88, 44, 19, 0), (12, 23, 29)),
    ("WS_PamCard", (1, 1, 2, 2, 1, 0), (1, 2, 1)),
    ("U_AverbacaoSeguroATM", (1, 7, 0, 0, 0, 0), (0, 0, 0)),
    ("ApisulLog", (1, 12, 88, 44, 19, 0), (12, 23, 29)),
]
# Over all thirteen: interfaces, operations, methods, parameters, classes, arrays, enumerations,
# item names.
TOTALS = (15, 284, 213, 455, 1188, 241, 235, 288)
HEADER = ["interfaces", "operations", "methods", "parameters", "classes", "types", "arrays", "enumerations",
          "item-names"]


def census():
    r = run("census", "--library", LIBRARY)
    if r.returncode != 0:
        raise AssertionError(r.stderr)
    rows, order = {}, []
    for line in r.stdout.splitlines():
        words = line.split()
        if not words or words[0] in ("batch", "interface"):
            continue
        rows[words[0]] = words[1:] if words[0] == "unit" else [int(w) for w in words[1:]]
        order.append(words[0])
    return r.stdout, rows, order


class Census(unittest.TestCase):
    def test_each_unit_has_its_line_in_the_load_order(self):
        out, rows, order = census()
        self.assertEqual(rows["unit"], HEADER)
        known = [name for name, _, _ in UNITS]
        present = [name for name in order if name in known]
        self.assertEqual(present, [name for name in known if name in rows])
        # The postal-code unit registers between meat traceability and the freight platform.
        if "WS_CEP" in order:
            self.assertEqual(order[order.index("WS_CEP") - 1:order.index("WS_CEP") + 2],
                             ["WSIntegracaoSafeTrace", "WS_CEP", "WSCargas"])
        for name, line, regs in UNITS:
            with self.subTest(unit=name):
                self.assertIn(name, rows)
                i, o, m, p, c, t, a, e, n = rows[name]
                self.assertEqual((i, o, c, t, a, e), line)
                self.assertEqual((m, p, n), regs)
        batches = [line.split()[3:] for line in out.splitlines() if line.startswith("batch WSCargas")]
        self.assertEqual(batches, [["10", "42", "48", "0"], ["97", "3", "0", "16"], ["100", "0", "0", "22"],
                                   ["56", "2", "42", "9"], ["74", "25", "1", "30"], ["88", "12", "0", "33"],
                                   ["43", "5", "0", "7"]])
        for pattern in [r"^interface ICargas \{84AE44A1-D31A-3469-0250-07F89224BC94\} \(WSCargas\): 101 operations, "
                        r"namespace http://tempuri.org/, action http://tempuri.org/ICargas/%operationName%$",
                        r"^interface ISMP \{5B2B023F-CFF0-626F-907F-6461A5C8AB92\} \(ApisulLogProd\): 12 operations, "
                        r"namespace http://tempuri.org/, action http://tempuri.org/ISMP/%operationName%$",
                        r"^interface ISMP \{5B2B023F-CFF0-626F-907F-6461A5C8AB92\} \(ApisulLog\): 12 operations",
                        r"^interface ATMWebSvrPortType \{7B838219-78E4-EEC2-9CDB-E58C0CBE8435\} "
                        r"\(U_AverbacaoSeguroATM\): 7 operations, namespace urn:ATMWebSvr, "
                        r"action urn:ATMWebSvr#%operationName%$"]:
            self.assertRegex(out, re.compile(pattern, re.M))
        for name, guid, unit, operations in [("INFe", "962A44B6-80C1-3A54-84D7-09A893F36BCC", "WSNFe", 34),
                                             ("ICTe", "34419398-8DEB-8BCA-3692-08ABF2F5E622", "WSCTe", 42),
                                             ("IMDFe", "5C66A51F-2581-396D-29FE-2EF0CA825275", "WSMDFe", 11)]:
            self.assertIn(f"interface {name} {{{guid}}} ({unit}): {operations} operations, namespace "
                          f"http://tempuri.org/, action http://tempuri.org/{name}/%operationName%\n", out)

    def test_totals_over_the_contract_units(self):
        out, rows, order = census()
        names = [name for name, _, _ in UNITS if name in rows]
        sums = [sum(rows[n][k] for n in names) for k in (0, 1, 2, 3, 4, 6, 7, 8)]
        others = [n for n in order if n not in ("unit", "total") and n not in names]
        if not others:  # the total row covers exactly these units
            self.assertEqual([rows["total"][k] for k in (0, 1, 2, 3, 4, 6, 7, 8)], sums)
        self.assertEqual(names, [name for name, _, _ in UNITS])
        self.assertEqual(tuple(sums), TOTALS)

    def test_the_default_library_is_the_one_beside_the_host(self):
        r = run("census")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("WSCargas", r.stdout)

    def test_envelope_with_arguments_from_a_file_matches_the_golden_request(self):
        here = os.path.dirname(os.path.abspath(__file__))
        with open(os.path.join(here, "data", "envelopes", "FecharCarga.xml"), encoding="utf-8") as f:
            golden = f.read().rstrip("\n")
        r = envelope_with_args("ICargas", "FecharCarga", "<args><protocoloIntegracaoCarga>4711</protocoloIntegracaoCarga></args>")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, 'SOAPAction: "http://tempuri.org/ICargas/FecharCarga"\n' + golden + "\n")

    def test_envelope_shows_credentials_redacted(self):
        r = envelope_with_args("SiviraFullWebServiceSoap", "GravarLog", "<args><Login>usuario-teste</Login><Senha>senha-teste</Senha><Texto>ok</Texto></args>")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("<n1:Login>***</n1:Login><n1:Senha>***</n1:Senha><n1:Texto>ok</n1:Texto>", r.stdout)
        self.assertNotIn("senha-teste", r.stdout + r.stderr)
        self.assertIn('SOAPAction: "http://monitoramento-viagem.invalid/sivirafull/Service.asmx/GravarLog"',
                      r.stdout)

    def test_envelope_without_arguments_sends_zero_values(self):
        r = run("envelope", "ICargas", "GerarCarregamento", "--library", LIBRARY)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn('<n1:carregamento i:nil="true"/>', r.stdout)

    def test_envelope_builds_every_registered_interface_in_its_style(self):
        # one operation of each interface the census lists, by its unit's name and by its own
        operation = {"SiviraFullWebServiceSoap": "sgrImportarProgramacao",
                     "SiviraFullWebServiceHttpGet": "sgrCancelaProgramacao",
                     "SiviraFullWebServiceHttpPost": "sgrCancelaProgramacao", "LeitorCarnesWS": "xml",
                     "IVTQCep": "ConsultaEndereco", "ICargas": "FecharCarga", "INFe": "BuscarNotasFiscaisVinculadas",
                     "ICTe": "BuscarCTes", "IMDFe": "BuscarMDFes", "InvoiceCareServicesSoap": "ObterDadosNFe",
                     "IVTQ": "AS_GetProviderNames", "VisiLog_Rotas_PRO_WSSoap": "getRotas", "ISMP": "InsereSMP",
                     "WSTransacional": "execute", "ATMWebSvrPortType": "averbaCTe"}
        census = run("census", "--library", LIBRARY)
        self.assertEqual(census.returncode, 0, census.stderr)
        listed = re.findall(r"^interface (\S+) \S+ \((\S+)\)", census.stdout, re.M)
        self.assertEqual(len(listed), 16)
        for name, unit in listed:
            for asked in (unit + "." + name, name):
                with self.subTest(interface=asked):
                    r = run("envelope", asked, operation[name], "--library", LIBRARY)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    first, envelope = r.stdout.split("\n", 1)
                    self.assertTrue(first.startswith('SOAPAction: "'), first)
                    body = ET.fromstring(envelope.encode("latin-1" if "ISO-8859-1" in envelope else "utf-8"))
                    body = body.find("{http://schemas.xmlsoap.org/soap/envelope/}Body")
                    self.assertEqual(body[0].tag.split("}")[1], operation[name])
                    # RPC/encoded interfaces write the SOAP encoding style, document ones do not
                    rpc = name in ("IVTQCep", "IVTQ", "ATMWebSvrPortType") or "Http" in name
                    self.assertEqual("encodingStyle" in envelope, rpc, envelope[:400])

    def test_an_rpc_envelope_takes_its_arguments_from_a_file_and_redacts_credentials(self):
        r = envelope_with_args("IVTQCep", "ConsultaCep", "<args><pHashAut>hash-secreto</pHashAut><cep>01001000</cep></args>")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.split("\n", 1)[0], 'SOAPAction: "urn:U_VTQ-IVTQCep#ConsultaCep"')
        self.assertIn('<pHashAut xsi:type="xsd:string">***</pHashAut><cep xsi:type="xsd:string">01001000</cep>'
                      '<pInfo xsi:type="xsd:string"></pInfo>', r.stdout)
        self.assertNotIn("hash-secreto", r.stdout + r.stderr)

    def test_the_help_says_how_to_list_the_interfaces(self):
        r = subprocess.run([HOST, "--help"], capture_output=True, text=True, timeout=60)
        self.assertIn("torva-host contracts census", r.stdout + r.stderr)
        self.assertRegex(r.stdout + r.stderr, r"INTERFACE is one of the interfaces[^\n]*\n[^\n]*census")

    def test_lookup(self):
        dc = "http://schemas.datacontract.org/2004/07/"
        for ns, name, line in [
                ("VEV.WebService", "RetornoOfint", "class RetornoOfint2 (WSCargas): RetornoOfint in " + dc +
                 "VEV.WebService, external name RetornoOfint"),
                ("Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", "class Veiculo4 (WSCargas): Veiculo in " +
                 dc + "Dominio.ObjetosDeValor.Embarcador.Frota, external name Veiculo"),
                ("Dominio.Enumeradores", "UnidadeMedida", "enumeration UnidadeMedida2 (WSCargas): UnidadeMedida in " +
                 dc + "Dominio.Enumeradores, external name UnidadeMedida"),
                ("http://schemas.microsoft.com/2003/10/Serialization/Arrays", "ArrayOfint",
                 "array ArrayOfint (WSCargas): ArrayOfint in http://schemas.microsoft.com/2003/10/Serialization/Arrays")]:
            with self.subTest(name=name, ns=ns):
                r = run("lookup", ns, name, "--library", LIBRARY)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stdout, line + "\n")
        r = run("lookup", "VEV.WebService", "Nada", "--library", LIBRARY)
        self.assertEqual(r.returncode, 1)
        self.assertIn("nothing is registered as Nada in " + dc + "VEV.WebService", r.stderr)

    def test_sample_sets_every_member_in_declared_order(self):
        r = run("sample", "WSCargas", "Protocolos4", "--library", LIBRARY)
        self.assertEqual(r.returncode, 0, r.stderr)
        root = ET.fromstring(r.stdout)
        carga = "{http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga}"
        self.assertEqual(root.tag, carga + "Protocolos")
        self.assertEqual([c.tag[len(carga):] for c in root],
                         ["Destinatario", "ParametroIdentificacaoCliente", "RastreamentoPedido", "Remetente",
                          "protocoloIntegracaoCarga", "protocoloIntegracaoPedido"])
        self.assertEqual(root.find(carga + "RastreamentoPedido").text, "RastreamentoPedido")
        self.assertTrue(len(root.find(carga + "Destinatario")) > 0)
        r = run("sample", "WSCargas", "Nada", "--library", LIBRARY)
        self.assertEqual(r.returncode, 1)
        self.assertIn("the unit WSCargas registered no class Nada", r.stderr)

    def test_refusals(self):
        for args, code, text in [((), 2, "expected a contracts command: census, lookup, envelope or sample"),
                                 (("censo",), 2, "unknown contracts command 'censo'"),
                                 (("census", "extra"), 2, "no argument after census"),
                                 (("census", "--library", "/nonexistent/lib.so"), 1, "library not found"),
                                 (("envelope", "ICargas"), 2, "envelope INTERFACE OPERATION"),
                                 (("envelope", "IOutra", "FecharCarga", "--library", LIBRARY), 1,
                                  "unknown interface IOutra (torva-host contracts census lists the registered "
                                  "interfaces)"),
                                 (("envelope", "ICargas", "Nada", "--library", LIBRARY), 1,
                                  "has no operation Nada")]:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn(text, r.stderr)
                self.assertEqual(r.stdout, "")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
