#!/usr/bin/env python3
"""scripts/freight-descriptors on a copy of the tree: it keeps the contract's figures, reports an
order that breaks the ordinal rule without repairing it, and --check catches stale tables.

Usage: freight_descriptors_test.py ROOT
"""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = sys.argv[1]
failures = []


def copy_tree(dst):
    """The generator and the contract's files, alone in a tree of their own."""
    os.makedirs(os.path.join(dst, "scripts"))
    shutil.copy(os.path.join(ROOT, "scripts", "freight-descriptors"), os.path.join(dst, "scripts"))
    shutil.copytree(os.path.join(ROOT, "contracts", "freight"), os.path.join(dst, "contracts", "freight"))


def run(tree, *args):
    p = subprocess.run([sys.executable, os.path.join(tree, "scripts", "freight-descriptors"), *args],
                       capture_output=True, text=True, encoding="utf-8")
    return p.returncode, p.stderr


def edit(tree, name, change):
    path = os.path.join(tree, "contracts", "freight", name)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(change(lines)))


def expect(what, cond, detail=""):
    if not cond:
        failures.append(f"{what}: {detail}")


def swap_members(lines):
    # Pessoa2's first two members change places: the rule breaks, the tables stay as written.
    i = next(k for k, l in enumerate(lines) if l.startswith("Pessoa2\t"))
    lines[i], lines[i + 1] = lines[i + 1], lines[i]
    return lines


def swap_rows(lines, prefix):
    i = next(k for k, l in enumerate(lines) if l.startswith(prefix))
    lines[i], lines[i + 1] = lines[i + 1], lines[i]
    return lines


def drop_first_member(lines):
    return lines[:1] + lines[2:]


def move_group(lines):
    return [l.replace("\tPeople, companies and bank data", "\tAddresses, localities and regions", 1)
            if l.startswith("Pessoa2\t") else l for l in lines]


def drop_value(lines):
    return [l for l in lines if not l.startswith("DiaSemana\t") or not l.endswith("\tSabado")]


def string_to_int(lines):
    return [l.replace("IniciarViagem\tnomeEmpurrador\tstring", "IniciarViagem\tnomeEmpurrador\tint")
            for l in lines]


def swap_operations(lines):
    lines[1], lines[2] = lines[2], lines[1]
    return lines


def element_first(lines):
    # The first element class that follows its member-carrying class at once goes before it.
    i = next(k for k, l in enumerate(lines) if "\telement\t" in l and "\tclass\t" in lines[k - 1])
    lines[i - 1], lines[i] = lines[i], lines[i - 1]
    return lines


def last_class_to_batch_6(lines):
    i = max(k for k, l in enumerate(lines) if l.startswith("7\tclass\t"))
    j = min(k for k, l in enumerate(lines) if l.startswith("7\t"))
    row = lines.pop(i)
    lines.insert(j, "6" + row[1:])
    return lines


def rename_shared_veiculo(lines):
    return [l.replace("\tVeiculo4/Veiculo2", "\tVeiculo2/Veiculo") if "\tDominio.ObjetosDeValor.Embarcador.Frota\tVeiculo\t" in l
            else l for l in lines]


def invoice_without_bank_data(lines):
    # The invoice unit no longer declares ArrayOfDadosBancarios, which its Motorista uses.
    return [l.replace("\tArrayOfDadosBancarios\tDadosBancarios\tArrayOfDadosBancarios\t",
                      "\tArrayOfDadosBancarios\tDadosBancarios\t\t") for l in lines]


def drop_shared_value(lines):
    return lines[:1] + lines[2:]


def drop_token_member(lines):
    return [l for l in lines if not l.startswith("TokenNF2\tToken\t")]


def canhoto_key_required(lines):
    # A copy of a load-and-order type that no longer matches it.
    return [l.replace("Canhoto2\tChaveAcesso\tstring\t\t5", "Canhoto2\tChaveAcesso\tstring\t\t0") for l in lines]


def split_element_to_batch_1(lines):
    # The element class whose pair the invoice unit's first two batches split moves to the end of
    # the first.
    i = lines.index("2\telement\tTipoComunicacaoRastreador")
    lines.pop(i)
    j = min(k for k, l in enumerate(lines) if l.startswith("2\t"))
    lines.insert(j, "1\telement\tTipoComunicacaoRastreador")
    return lines


def date_time_with_entry(lines):
    return [l + "nillable" if l.startswith("AtualizarSituacaoMDFeAquaviario\tdataEvento\t") else l for l in lines]


def drop_last_tipo_seguro(lines):
    return [l for l in lines if not l.endswith("\tTomador_Servico")]


def same_list_type_name(lines):
    return [l.replace("\tArrayOfCTe2\t", "\tArrayOfCTe\t") for l in lines]


def stale_table(lines):
    return lines + ["// edited by hand"]


with tempfile.TemporaryDirectory() as tmp:
    tree = os.path.join(tmp, "clean")
    copy_tree(tree)
    rc, err = run(tree, "--check")
    expect("the committed tables are current", rc == 0, err)
    expect("the cancellation order is reported",
           "CargaCancelamento4: UsuarioERP comes before UsuarioDudozedevared" in err, err)

    faults = [
        ("members.tsv", drop_first_member, "2202 member rows, the contract has 2203"),
        ("types.tsv", move_group, "catalogue group 'People, companies and bank data': 5 classes"),
        ("enumerations.tsv", drop_value, "675 enumeration values, the contract has 676"),
        ("parameters.tsv", string_to_int, "85 parameter registrations of parameters, the contract has 86"),
        ("operations.tsv", swap_operations, "operations: AtualizarPLPeObejtoPostalCorreios is No. 2 in place 1"),
        ("shared.tsv", rename_shared_veiculo, "the load-and-order classes are Veiculo4/Veiculo2, not Veiculo2/Veiculo"),
        ("shared.tsv", invoice_without_bank_data,
         "Motorista of the invoice unit refers to array ArrayOfDadosBancarios of Dominio.ObjetosDeValor.Embarcador.Pessoas"),
        ("shared_values.tsv", drop_shared_value, "shared enumerations: 37 with 269 values, the contract has (37, 270)"),
        ("registration.tsv", element_first, "before its member-carrying class"),
        ("registration.tsv", last_class_to_batch_6, "registration batch 6: (89, 12, 0, 3"),
        ("WSNFe/members.tsv", drop_token_member,
         "WSNFe group 'Invoices, delivery receipts and invoice tokens': (9, 146, 7)"),
        ("WSNFe/members.tsv", canhoto_key_required,
         "WSNFe Canhoto2: its members differ from those of Canhoto2 of the load-and-order unit"),
        ("WSNFe/registration.tsv", split_element_to_batch_1, "WSNFe registration batch 1: (62, 39, 7)"),
        ("WSMDFe/parameters.tsv", date_time_with_entry,
         "IMDFe: 18 parameter registrations of parameters, the contract has 17"),
        ("WSCTe/enumerations.tsv", drop_last_tipo_seguro, "WSCTe: (27, 147) own enumerations/values"),
        ("WSCTe/arrays.tsv", same_list_type_name, "WSCTe: a list type name is used twice"),
    ]
    for n, (name, change, message) in enumerate(faults):
        t = os.path.join(tmp, f"fault{n}")
        copy_tree(t)
        edit(t, f"data/{name}", change)
        rc, err = run(t)
        expect(f"{name}: fault refused", rc == 1 and message in err, err)

    t = os.path.join(tmp, "order")
    copy_tree(t)
    edit(t, "data/members.tsv", swap_members)
    rc, err = run(t)
    expect("an order break is only reported", rc == 0 and "order: Pessoa2:" in err, err)
    with open(os.path.join(t, "contracts", "freight", "WSCargas.cpp"), encoding="utf-8") as f:
        text = f.read()
    body = text[text.index(" Pessoa2_Members[] = {"):].split("\n")
    with open(os.path.join(tree, "contracts", "freight", "data", "members.tsv"), encoding="utf-8") as f:
        rows = [l.split("\t")[1] for l in f if l.startswith("Pessoa2\t")]
    expect("the tables keep the order as written",
           f'{{"{rows[1]}",' in body[1] and f'{{"{rows[0]}",' in body[2], "\n".join(body[:3]))

    t = os.path.join(tmp, "order-unit")
    copy_tree(t)
    edit(t, "data/WSMDFe/members.tsv", lambda lines: swap_rows(lines, "CIOT2\t"))
    rc, err = run(t)
    expect("an order break of a unit is only reported", rc == 0 and "order: WSMDFe CIOT2: Numero comes before "
           "CNPJCPFResponsavel" in err, err)

    t = os.path.join(tmp, "stale")
    copy_tree(t)
    edit(t, "WSCargas.cpp", stale_table)
    rc, err = run(t, "--check")
    expect("stale tables fail --check", rc == 1 and "out of date" in err, err)

    t = os.path.join(tmp, "stale-unit")
    copy_tree(t)
    edit(t, "WSMDFe.h", stale_table)
    rc, err = run(t, "--check")
    expect("a stale unit's tables fail --check", rc == 1 and "contracts/freight/WSMDFe.h" in err, err)

for f in failures:
    print("FAIL", f)
print(f"freight_descriptors_test: {'failed' if failures else 'passed'}")
sys.exit(1 if failures else 0)
