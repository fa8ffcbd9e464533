#include "hostsim/torva-host/Certificado.h"

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "db/DBTables.h"
#include "rtl/SysUtils.h"

namespace torvahost {

namespace {

// A wide-carriage printer's 13.6 inches at 17 characters per inch.
constexpr int kColunasCarroLargo = 231;

// The report query: one row per product description and order of the orders under key 0 whose
// invoices are generated or issued, with every column the layouts read (the means of transport as
// the layouts' own invoice queries write it: the load list's truck and its plate).
const char* const kRelatorio =
    "SELECT /*PRG# 247*/ X.DESCRICAO, MAX(X.NATUREZA_VOLUME) NATUREZA_VOLUME, SUM(X.QUANTIDADE) QUANTIDADE, "
    "SUM(X.PESO) PESO,\n"
    "       (SELECT CASE WHEN MIN(N2.NOTA_SAIDA) = MAX(N2.NOTA_SAIDA) THEN TO_CHAR(MIN(N2.NOTA_SAIDA))\n"
    "                    ELSE MIN(N2.NOTA_SAIDA) || ' a ' || MAX(N2.NOTA_SAIDA) END\n"
    "          FROM TORVA_MAT.NOTA_SAIDA N2, TORVA.CLAUSULA_IN C2\n"
    "         WHERE C2.CHAVE = 0 AND N2.SEQUENCIAL_PEDIDO = C2.NUMERO AND N2.SITUACAO IN ('G', 'I')) NOTAS,\n"
    "       CASE WHEN (SELECT COUNT(DISTINCT P2.CODIGO_CLIENTE) FROM TORVA_VEN.PEDIDO P2, TORVA.CLAUSULA_IN "
    "C2\n"
    "                   WHERE C2.CHAVE = 0 AND P2.SEQUENCIAL_PEDIDO = C2.NUMERO) > 1 THEN 'DIVERSOS'\n"
    "            ELSE MAX(X.CLIENTE) END CONSIGNATARIO,\n"
    "       CASE WHEN (SELECT COUNT(DISTINCT CL2.CIDADE || ' - ' || CL2.UF)\n"
    "                    FROM TORVA_VEN.PEDIDO P2, TORVA_FIN.CLIENTE CL2, TORVA.CLAUSULA_IN C2\n"
    "                   WHERE C2.CHAVE = 0 AND P2.SEQUENCIAL_PEDIDO = C2.NUMERO AND CL2.CODIGO_CLIENTE = "
    "P2.CODIGO_CLIENTE) > 1\n"
    "            THEN 'DIVERSOS' ELSE MAX(X.CIDADE_CLIENTE) END DESTINO,\n"
    "       MAX(X.EMPRESA) REMETENTE, MAX(X.EMPRESA) EMBARCADOR, MAX(X.CIDADE_EMPRESA) PONTO_EMBARQUE, "
    "MAX(X.MARCA) MARCA,\n"
    "       MAX(X.ESTABELECIMENTO_ORIGEM) ESTABELECIMENTO_ORIGEM, MAX(X.SIF) SIF, MAX(X.SIF) SIF_EMPRESA,\n"
    "       MAX(X.NOME_FANTASIA) NOME_FANTASIA, MAX(X.MEIO_TRANSPORTE) MEIO_TRANSPORTE, MAX(X.PLACA_VEICULO) "
    "PLACA_VEICULO,\n"
    "       MAX(X.PLACAS) PLACAS, TO_CHAR(MAX(X.DATA_SAIDA), 'HH24:MI') HORA_LACRE, MAX(X.NUMERO_LACRE) "
    "NUMERO_LACRE,\n"
    "       MAX(X.DATA_EMISSAO) DATA_EMISSAO, X.CODIGO_EMPRESA, X.SEQUENCIAL_PRODUTO, X.SEQUENCIAL_PEDIDO,\n"
    "       MAX(X.OBSERVACAO_CERTIFICADO) OBSERVACAO_CERTIFICADO, MAX(X.CIDADE_CLIENTE) CIDADE,\n"
    "       MAX(X.NATUREZA_VOLUME) EMBALAGEM, SUM(X.QUANTIDADE) NUMERO_VOLUMES, SUM(X.QUANTIDADE_NOTA) "
    "QTDE_ITEM_NOTA,\n"
    "       MAX(X.VALIDADE) PRODUCAO_VALIDADE_PRODUTO\n"
    "  FROM (SELECT NVL(CC.DESCRICAO, NVL(PR.DESCRICAO_CERTIFICADO, NVL(PR.DESCRICAO_NOTA, PR.DESCRICAO))) "
    "DESCRICAO,\n"
    "               PR.NATUREZA_VOLUME, IT.QUANTIDADE * NVL(CC.FATOR, 1) QUANTIDADE,\n"
    "               IT.PESO_LIQUIDO * NVL(CC.FATOR, 1) PESO, IT.QUANTIDADE QUANTIDADE_NOTA,\n"
    "               P.SEQUENCIAL_PEDIDO, PR.SEQUENCIAL_PRODUTO, P.CODIGO_EMPRESA, P.OBSERVACAO_CERTIFICADO,\n"
    "               C.RAZAO_SOCIAL CLIENTE, C.CIDADE || ' - ' || C.UF CIDADE_CLIENTE, E.RAZAO_SOCIAL "
    "EMPRESA,\n"
    "               E.CIDADE || ' - ' || E.UF CIDADE_EMPRESA, E.NOME_FANTASIA, E.SIF, "
    "E.ESTABELECIMENTO_ORIGEM,\n"
    "               N.MARCA, N.DATA_EMISSAO, R.PLACA_VEICULO,\n"
    "               R.PLACA_VEICULO || CASE WHEN R.PLACA_CARRETA IS NULL THEN '' ELSE '/' || R.PLACA_CARRETA "
    "END PLACAS,\n"
    "               R.DATA_SAIDA, R.NUMERO_LACRE,\n"
    "               (SELECT 'FAB: ' || TO_CHAR(MIN(LE.DATA_PRODUCAO), 'DD/MM/YYYY') || ' VAL: ' ||\n"
    "                       TO_CHAR(MIN(LE.DATA_VALIDADE), 'DD/MM/YYYY')\n"
    "                  FROM TORVA_VEN.ITEM_PEDIDO IP2\n"
    "                  JOIN TORVA_VEN.ITEM_PEDIDO_LOTE IPL2 ON IPL2.SEQUENCIAL_ITEM_PEDIDO = "
    "IP2.SEQUENCIAL_ITEM_PEDIDO\n"
    "                  JOIN TORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IPL2.ID_LOTE_ENTRADA\n"
    "                 WHERE IP2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND IP2.SEQUENCIAL_PRODUTO = "
    "PR.SEQUENCIAL_PRODUTO) VALIDADE,\n"
    "               SUBSTR(TORVA_FRO.DESCRICAO_EQUIPAMENTO(R.CODIGO_VEICULO), 1, 100) || ' PLACA: ' || "
    "R.PLACA_VEICULO MEIO_TRANSPORTE\n"
    "          FROM TORVA.CLAUSULA_IN CI\n"
    "          JOIN TORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = CI.NUMERO\n"
    "          JOIN TORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND N.SITUACAO IN "
    "('G', 'I')\n"
    "          JOIN TORVA_VEN.ITEM_SAIDA_PRODUTO IT ON IT.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA\n"
    "          JOIN TORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
    "          LEFT JOIN TORVA_VEN.COMPOSICAO_CERTIFICADO CC ON CC.SEQUENCIAL_PRODUTO = "
    "PR.SEQUENCIAL_PRODUTO\n"
    "          JOIN TORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    "          JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    "          LEFT JOIN TORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
    "         WHERE CI.CHAVE = 0) X\n"
    " GROUP BY X.DESCRICAO, X.SEQUENCIAL_PEDIDO, X.SEQUENCIAL_PRODUTO, X.CODIGO_EMPRESA\n"
    " ORDER BY X.DESCRICAO\n";

void Sql(TQuery* q, const String& text) {
    q->Close();
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(text);
}

}  // namespace

void PreparaCertificado(TF_CertificadoInspecao& f, const std::vector<Int64>& orders) {
    // Design values.
    f.AdrockRadioGroup1->Items()->SetText("Guia de Trânsito\nCertificado Sanitário\nCertificado Adicional");
    f.AdrockRadioGroup1->SetItemIndex(1);
    f.edSerie->SetText("0");
    f.edGrau1->SetText("0");
    f.edGrau2->SetText("GRAUS");
    f.edVias->SetDecimals(0);
    f.CheckBox1->SetCaption("Imprime Data de Validade");
    f.CheckBox1->SetChecked(true);
    f.CheckBox2->SetCaption("Com Desdobramento de Transferência");
    f.AdrockDateTimeEdit3->TimeFormat = tfHourMin;
    f.Memo1->SetWrapWidth(63);  // 450 pixels of Courier New 8-point, less the borders
    // Both printers are wide-carriage Epsons (13.6 inches: 231 columns at 17 cpi) at 11 inches
    // (66 lines): the forms reach column 153 in condensed print (9 inches) and their dates stand up
    // to column 132 at 10 cpi (13.2 inches). RDprint1 removes accents; RDprint2, the guides' and
    // single-page certificates' printer, transliterates them.
    f.RDprint1->SetTamanhoQteLinhas(66);
    f.RDprint1->SetTamanhoQteColunas(kColunasCarroLargo);
    f.RDprint1->SetTamanhoQteLPP(Seis);
    f.RDprint1->SetFonteTamanhoPadrao(S17cpp);
    f.RDprint1->SetAcentuacao(SemAcento);
    f.RDprint2->SetTamanhoQteLinhas(66);
    f.RDprint2->SetTamanhoQteColunas(kColunasCarroLargo);
    f.RDprint2->SetTamanhoQteLPP(Seis);
    f.RDprint2->SetFonteTamanhoPadrao(S17cpp);
    f.RDprint2->SetAcentuacao(Transliterate);

    // The orders to print, under key 0: the host's hand-over rows, in one unit of work of its own.
    auto q = NewOwned<TQuery>(nullptr);
    Sql(q.get(), "DELETE FROM TORVA.CLAUSULA_IN WHERE CHAVE = 0");
    {
        TUnitOfWork entrega = TUnitOfWork::ForHostAndTests(q->OpenDatabase(), {});
        q->ExecSQL();
        Sql(q.get(), "INSERT INTO TORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :NUMERO)");
        for (Int64 order : orders) {
            q->ParamByName("NUMERO")->SetAsFloat(static_cast<double>(order));
            q->ExecSQL();
        }
        entrega.Commit();
    }

    // The company of the first order, its sales parameters, the orders and the SIF numbers.
    Sql(f.Q_Empresa,
        "SELECT /*PRG# 247*/ E.CODIGO_EMPRESA, E.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL RAZAO_SOCIAL, "
        "E.UF, "
        "E.CIDADE || ' - ' || E.UF CIDADE, E.NOME_FANTASIA NOME_EMPRESA, NULL RAMO_ATIVIDADE "
        "FROM TORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = (SELECT MIN(P.CODIGO_EMPRESA) FROM "
        "TORVA_VEN.PEDIDO P, "
        "TORVA.CLAUSULA_IN C WHERE C.CHAVE = 0 AND P.SEQUENCIAL_PEDIDO = C.NUMERO)");
    f.Q_Empresa->Open();
    Sql(f.Q_Verifica_Imprime_Dados,
        "/* Verifica se a empresa imprimi ou não determinados dados no Certificado*/\n"
        "SELECT /*PRG# 247*/ IMPRIME_DADOS_CERTIFICADO, CODIGO_EMPRESA, SOMA_FRETE_NOTA\n"
        "FROM TORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    f.Q_Verifica_Imprime_Dados->ParamByName("CODIGO_EMPRESA")
        ->SetAsFloat(f.Q_Empresa->FieldByName("CODIGO_EMPRESA")->AsFloat());
    f.Q_Verifica_Imprime_Dados->Open();
    Sql(f.Q_SIF,
        "SELECT /*PRG# 247*/ DISTINCT NVL(LE.CODIGO_SIF, E.SIF) SIF FROM TORVA.CLAUSULA_IN C "
        "JOIN TORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = C.NUMERO "
        "JOIN TORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
        "JOIN TORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
        "LEFT JOIN TORVA_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO "
        "LEFT JOIN TORVA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE "
        "WHERE C.CHAVE = 0 ORDER BY 1");
    f.Q_SIF->Open();
    Sql(f.Q_Pedidos,
        "SELECT /*PRG# 247*/ V.SEQUENCIAL_PEDIDO, V.NUMERO_PEDIDO, V.CODIGO_CLIENTE, V.NOME_CLIENTE, "
        "V.NOME_REPRESENTANTE, V.OBSERVACAO_CERTIFICADO FROM TORVA_VEN.V_PEDIDO V "
        "JOIN TORVA.CLAUSULA_IN C ON C.CHAVE = 0 AND C.NUMERO = V.SEQUENCIAL_PEDIDO "
        "ORDER BY V.ORDEM_CARREGAMENTO, V.SEQUENCIAL_PEDIDO");
    f.Q_Pedidos->Open();
    // DBGrid2 shows them, every one selected (multiple selection).
    auto* dsPedidos = New<TDataSource>(&f);
    dsPedidos->SetName("DsQ_Pedidos");
    dsPedidos->SetDataSet(f.Q_Pedidos);
    f.DBGrid2->SetOptions(f.DBGrid2->Options() | dgMultiSelect);
    f.DBGrid2->SetDataSource(dsPedidos);
    for (f.Q_Pedidos->First(); !f.Q_Pedidos->Eof(); f.Q_Pedidos->Next())
        f.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
    f.Q_Pedidos->First();
    // The memo under the grid shows the certificate observation of the order the grid stands on.
    f.DBMemo1->SetDataSource(dsPedidos);
    f.DBMemo1->SetDataField("OBSERVACAO_CERTIFICADO");

    Sql(f.Q_RelatorioFrig, kRelatorio);
    f.Q_RelatorioFrig->Open();

    // What the host sets before a print: the DIVERSOS decision open, the first row's consignee and
    // destination, the number of rows, the document's number (the first invoice's).
    f.diversosVerificado = false;
    f.imprimeDiversos = false;
    f.quantidadeRegistros = f.Q_RelatorioFrig->RecordCount();
    // No column shift; the document's totals for the footers that print the host's totals.
    f.deslocamentoColuna = 0;
    f.totalQuantidadeRodape = 0;
    f.totalPesoRodape = 0;
    for (f.Q_RelatorioFrig->First(); !f.Q_RelatorioFrig->Eof(); f.Q_RelatorioFrig->Next()) {
        f.totalQuantidadeRodape += f.Q_RelatorioFrig->FieldByName("QUANTIDADE")->AsFloat();
        f.totalPesoRodape += f.Q_RelatorioFrig->FieldByName("PESO")->AsFloat();
    }
    f.Q_RelatorioFrig->First();
    if (!f.Q_RelatorioFrig->Eof()) {
        f.primeiroConsignatario = f.Q_RelatorioFrig->FieldByName("CONSIGNATARIO")->AsString();
        f.primeiroDestino = f.Q_RelatorioFrig->FieldByName("DESTINO")->AsString();
        const String notas = f.Q_RelatorioFrig->FieldByName("NOTAS")->AsString();
        f.numeroDocumento = StrToIntDef(notas.substr(0, notas.find(' ')), 0);
    }
}

namespace {

// A whole number, with blanks (spaces, tabs) before or after it alike taken as none.
long long Inteiro(const String& name, const String& v) {
    try {
        const size_t from = v.find_first_not_of(" \t");
        const size_t to = v.find_last_not_of(" \t");
        if (from == String::npos) throw std::invalid_argument(v);
        const String digits = v.substr(from, to - from + 1);
        size_t used = 0;
        const long long n = std::stoll(digits, &used);
        if (used != digits.size()) throw std::invalid_argument(v);
        return n;
    } catch (const std::exception&) {
        throw std::invalid_argument("--set " + name + " takes a whole number, not " + v);
    }
}

// A whole number for a 32-bit member of the form, within [Minimo, Maximo]: a number the member
// cannot hold is refused, never wrapped into another one (a document number wrapped negative would
// be stamped on the entry batches).
std::int32_t Inteiro32(const String& name, const String& v, std::int32_t Minimo = INT32_MIN,
                       std::int32_t Maximo = INT32_MAX) {
    const long long n = Inteiro(name, v);
    if (n < Minimo || n > Maximo)
        throw std::invalid_argument("--set " + name + " takes a whole number from " + std::to_string(Minimo) +
                                    " to " + std::to_string(Maximo) + ", not " + v);
    return static_cast<std::int32_t>(n);
}

// A control of the form by its name: an edit, memo, check box, radio group, date or time.
void DefineControle(TComponent& form, const String& name, const String& value) {
    auto number = [&](const String& v) { return Inteiro(name, v); };
    TComponent* c = form.FindComponent(name);
    if (c == nullptr) throw std::invalid_argument("--set: the form has no member " + name);
    if (auto* memo = dynamic_cast<TCustomMemo*>(c)) {
        String text;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
                text += "\r\n";
                ++i;
            } else {
                text += value[i];
            }
        }
        memo->SetText(text);
    } else if (auto* check = dynamic_cast<TCustomCheckBox*>(c)) {
        check->SetChecked(number(value) != 0);
    } else if (auto* radio = dynamic_cast<TCustomRadioGroup*>(c)) {
        radio->SetItemIndex(Inteiro32(name, value));
    } else if (auto* date = dynamic_cast<TcxCustomDateEdit*>(c)) {
        TDateTime d{};
        if (!TryStrToDate(value, d))
            throw std::invalid_argument("--set " + name + " takes a date dd/mm/yyyy, not " + value);
        date->SetDate(d);
    } else if (auto* time = dynamic_cast<TcxCustomTimeEdit*>(c)) {
        TDateTime t{};
        if (!TryStrToTime(value, t))
            throw std::invalid_argument("--set " + name + " takes a time hh:nn, not " + value);
        time->SetTime(t);
    } else if (auto* edit = dynamic_cast<TCustomEdit*>(c)) {
        edit->SetText(value);
    } else {
        throw std::invalid_argument("--set: " + name +
                                    " is not an edit, memo, check box, radio group, date or time");
    }
}

std::pair<String, String> Atribuicao(const String& assignment) {
    const size_t eq = assignment.find('=');
    if (eq == String::npos || eq == 0) throw std::invalid_argument("--set takes MEMBER=VALUE: " + assignment);
    return {assignment.substr(0, eq), assignment.substr(eq + 1)};
}

}  // namespace

void DefineMembro(TF_CertificadoInspecao& f, const String& assignment) {
    const auto [name, value] = Atribuicao(assignment);
    // A document's number and a count of rows are never negative.
    if (name == "numeroDocumento") {
        f.numeroDocumento = Inteiro32(name, value, 0);
        return;
    }
    if (name == "quantidadeRegistros") {
        f.quantidadeRegistros = Inteiro32(name, value, 0);
        return;
    }
    if (name == "opcaoLayout") {
        f.opcaoLayout = Inteiro32(name, value);
        return;
    }
    if (name == "deslocamentoColuna") {
        f.deslocamentoColuna = Inteiro32(name, value);
        return;
    }
    DefineControle(f, name, value);
}

void DefineMembro(TF_CertificadoInspecaoAvulsa& f, const String& assignment) {
    const auto [name, value] = Atribuicao(assignment);
    DefineControle(f, name, value);
}

void PreparaCertificadoAvulso(TF_CertificadoInspecaoAvulsa& f, const String& user) {
    f.Edit10->SetText("0");
    f.Edit11->SetText("GRAUS");
    f.Memo1->SetWrapWidth(63);
    f.RDprint1->SetTamanhoQteLinhas(66);  // the wide-carriage printer of the certificate form
    f.RDprint1->SetTamanhoQteColunas(kColunasCarroLargo);
    f.RDprint1->SetTamanhoQteLPP(Seis);
    f.RDprint1->SetFonteTamanhoPadrao(S17cpp);
    f.RDprint1->SetAcentuacao(SemAcento);
    // The rows the user keeps typed, with the product's certificate description: the certificate
    // composition's when it has one, else the product's certificate text, else its invoicing text.
    Sql(f.Q_Certificado_Avulsa,
        "SELECT /*PRG# 248*/ NVL((SELECT MIN(C.DESCRICAO) FROM TORVA_VEN.COMPOSICAO_CERTIFICADO C "
        "WHERE C.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO), NVL(P.DESCRICAO_CERTIFICADO, "
        "P.DESCRICAO_FATURAMENTO)) DESCRICAO, T.PESO, T.VOLUME, T.NATUREZA\n"
        "  FROM TORVA_VEN.TEMP_CERTIFICADO_AVULSA T, TORVA_VEN.PRODUTO P\n"
        " WHERE P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO AND T.USUARIO = :USUARIO\n"
        " ORDER BY T.SEQUENCIA");
    f.Q_Certificado_Avulsa->ParamByName("USUARIO")->SetAsString(UpperCase(user));
    f.Q_Certificado_Avulsa->Open();
    Sql(f.Q_Empresa,
        "SELECT /*PRG# 248*/ E.CODIGO_EMPRESA, E.CIDADE || ' - ' || E.UF DESCRICAO_CIDADE FROM "
        "TORVA_FIS.EMPRESA E "
        "WHERE E.CODIGO_EMPRESA = TORVA.PKG_TORVA.GET_EMPRESA");
    f.Q_Empresa->Open();
}

std::vector<TBeyondPage> RenderizaTrabalho(const TPrintJob& job, TWholeFileWriter& file, const String& name) {
    const String ext = LowerCase(ExtractFileExt(name));
    if (ext == ".pdf") return RenderPdf(job, file).Beyond;
    const TRenderSink sink = [&file](std::string_view part) { file.Write(part); };
    if (ext == ".txt") return RenderTextPages(job, sink);
    if (ext == ".prn") return RenderEscP(job, job.Accents, sink);
    throw std::invalid_argument("--out takes a .txt, .prn or .pdf file, not " + name);
}

}  // namespace torvahost
