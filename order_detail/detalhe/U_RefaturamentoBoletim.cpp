// Re-invoicing after a return report.
#include "order_detail/detalhe/U_RefaturamentoBoletim.h"

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "orders/comum/ColunasPedido.h"
#include "rtl/SysUtils.h"

namespace {

// The fields this library reads of the host's report row and vehicle row (the host's datasets hold
// others too), and of the report's pending mark as stored.
constexpr const char* NomesRelatorio[] = {"id_boletim_ocorrencia_dev", "PENDENTE_REFATURAMENTO",
                                          "DESC_RAFATURAMENTO"};
// The names here are the ones read through colunas::Campo<Relatorio>, both to find the report's
// key and to write its pending mark back into the host's row.
constexpr colunas::TCampos Relatorio{{}, NomesRelatorio};
// The plates, the vehicle code and the carrier are read by FieldByName inside loops in
// GeraRomaneioRefaturamento, so a column renamed here has to be renamed in those loops as well.
constexpr const char* NomesVeiculo[] = {
    "uf_placa",     "codigo_veiculo",           "placa_veiculo", "placa_carreta", "placa_carreta2",
    "numero_lacre", "sequencial_transportadora"};
constexpr colunas::TCampos Veiculo{{}, NomesVeiculo};
constexpr const char* NomesPendencia[] = {"PENDENTE_REFATURAMENTO", "DESC_RAFATURAMENTO"};
// These are the two columns of the select in AtualizaPendenciaBoletim. DESC_RAFATURAMENTO is an
// alias computed there, and its spelling has to agree in the select, in this list and in the
// host's row.
constexpr colunas::TConsulta Pendencia{NomesPendencia};

// Throws a new exception whose text is the prefix, a carriage return and the original message, so
// the user sees which step failed as well as the database's reason. It never returns, so code
// after a catch that calls it runs only on success.
[[noreturn]] void Relanca(const String& Prefixo, const Exception& e) {
    throw Exception(Prefixo + "\r" + e.Message);
}

}  // namespace

// The length is tested on the trimmed text: " ABC1234 " has 7 characters left and becomes "ABC
// 1234". Any other length returns the argument untouched, outer blanks included, so a plate
// already written as "ABC 1234" (8 characters) passes through unchanged and formatting twice does
// no harm.
String FormataPlaca(const String& Placa) {
    const String t = Trim(Placa);
    if (Length(t) == 7) return Copy(t, 1, 3) + " " + Copy(t, 4, 4);
    return Placa;
}

// A link counts as open when its order is not in situation 'F' and no outgoing invoice of that
// order is in state 'C'; both tests must hold for the same link row. The caller takes 0 as the
// order to create a load list.
dados::Chave RomaneioAbertoBoletim(TComponent* AOwner, dados::Chave IdBoletim) {
    TOwned<TQuery> q = dados::Prepara(
        "SELECT /*PRG# 8339*/ B.SEQUENCIAL_ROMANEIO FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO B "
        "WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM "
        "AND NOT EXISTS (SELECT 1 FROM TORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO "
        "AND P.SITUACAO = 'F') "
        "AND NOT EXISTS (SELECT 1 FROM TORVA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = "
        "B.SEQUENCIAL_PEDIDO "
        "AND N.SITUACAO = 'C')");
    q->ParamByName("ID_BOLETIM")->SetValue(IdBoletim);
    q->Open();
    if (q->IsEmpty()) return 0;
    // With several open links the first row returned decides, and the select sets no order among
    // them. A null load list number also becomes 0.
    return dados::ChaveDe(q->Fields()[0]).value_or(0);
}

// The update writes the order number over itself and changes nothing; it only tells through
// SQL%ROWCOUNT whether the link exists. The insert runs when it found no row, so linking the same
// order, report and load list again keeps the single link.
void RelacionaPedidoBoletim(TComponent* AOwner, dados::Chave IdBoletim, dados::Chave SequencialPedido,
                            dados::Chave SequencialRomaneio) {
    try {
        TOwned<TQuery> q = dados::Prepara(R"SQL(BEGIN
  UPDATE /*PRG# 8339*/ TORVA_VEN.BOLETIM_PEDIDO_REFATURADO SET SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
   WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM AND SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
     AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
  IF SQL%ROWCOUNT = 0 THEN
    INSERT /*PRG# 8339*/ INTO TORVA_VEN.BOLETIM_PEDIDO_REFATURADO (ID_BOLETIM_PEDIDO_REFATURADO, ID_BOLETIM_OCORRENCIA_DEV,
           SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO)
    VALUES (TORVA_VEN.SQ_BOLETIM_PEDIDO_REFATURADO.NEXTVAL, :ID_BOLETIM, :SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO);
  END IF;
END;)SQL");
        q->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(SequencialPedido);
        q->ParamByName("ID_BOLETIM")->SetValue(IdBoletim);
        q->ParamByName("SEQUENCIAL_ROMANEIO")->SetValue(SequencialRomaneio);
        // When GeraRomaneioRefaturamento calls this, its own transaction is already open and the
        // link becomes lasting only with that outer commit.
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::RefaturaBoletim);
        q->ExecSQL();
        trabalho.Commit();
    } catch (const Exception& e) {
        Relanca("Problemas ao Relacionar o Pedido Refaturado ao Boletim de Ocorrência! ", e);
    }
}

// The load list, the link and the order's update run in one transaction: a failure in any of them
// leaves neither an empty load list nor a link to an order that is not on it.
void GeraRomaneioRefaturamento(IBoletimRefaturamento& Boletim, dados::Chave IdBoletim,
                               dados::Chave SequencialPedido) {
    TComponent* dono = nullptr;
    dados::Chave romaneio = RomaneioAbertoBoletim(dono, IdBoletim);
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::RefaturaBoletim);
    // An open load list is reused as it stands: the vehicle and order rows are then not read and
    // the order simply joins it. Only 0 leads to the insert.
    if (romaneio == 0) {
        try {
            // The number is drawn before the insert because the link and the order's update
            // further down need the same value.
            romaneio = static_cast<dados::Chave>(ProximoSequencial("Torva_Ven.SQ_Romaneio"));
            TDataSet* pedido = Boletim.Pedido();
            TDataSet* veiculo = Boletim.Veiculo();
            TOwned<TQuery> q = dados::Prepara(
                R"SQL(INSERT /*PRG# 8339*/ INTO TORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA,
  DATA_SAIDA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, LIBERADO, EXPEDIDO, UF_PLACA, CODIGO_VEICULO, NUMERO_LACRE,
  SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, PLACA_CARRETA, PLACA_CARRETA2)
VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, SYSDATE, :DATA_SAIDA, :SEQUENCIAL_REGIAO_VENDA, :USUARIO_VISTO, 1, 1,
  :UF_PLACA, :CODIGO_VEICULO, :NUMERO_LACRE, :SEQUENCIAL_TRANSPORTADORA, :PLACA_VEICULO, :PLACA_CARRETA,
  :PLACA_CARRETA2))SQL");
            q->ParamByName("SEQUENCIAL_ROMANEIO")->SetValue(romaneio);
            q->ParamByName("CODIGO_EMPRESA")->SetValue(pedido::Campo(pedido, "Codigo_Empresa")->Value());
            q->ParamByName("DATA_SAIDA")->SetAsDateTime(pedido::Campo(pedido, "Data_Emissao")->AsDateTime());
            q->ParamByName("SEQUENCIAL_REGIAO_VENDA")
                ->SetValue(pedido::Campo(pedido, "Sequencial_regiao_venda")->Value());
            q->ParamByName("USUARIO_VISTO")->SetAsString(UsuarioAtual());
            q->ParamByName("UF_PLACA")->SetValue(colunas::Campo<Veiculo>(veiculo, "uf_placa")->Value());
            for (const char* placa : {"placa_veiculo", "placa_carreta", "placa_carreta2"}) {
                TParam* p = q->ParamByName(UpperCase(placa));
                // The type is set before the value so that an empty plate is still bound as a
                // string null. The parameter has the field's name in capitals, such as
                // placa_carreta for PLACA_CARRETA.
                p->SetDataType(ftString);
                TField* f = veiculo->FieldByName(placa);
                if (f->IsNull())
                    p->Clear();
                else
                    p->SetAsString(FormataPlaca(f->AsString()));
            }
            TParam* lacre = q->ParamByName("NUMERO_LACRE");
            lacre->SetDataType(ftString);
            lacre->SetValue(colunas::Campo<Veiculo>(veiculo, "numero_lacre")->Value());
            for (const char* numero : {"codigo_veiculo", "sequencial_transportadora"}) {
                TParam* p = q->ParamByName(UpperCase(numero));
                p->SetDataType(ftFloat);
                p->SetValue(veiculo->FieldByName(numero)->Value());
            }
            q->ExecSQL();
        } catch (const Exception& e) {
            Relanca("Problemas ao Gerar o Romaneio! ", e);
        }
    }
    // Called outside the try blocks because it words its own failure; inside one, the message
    // would carry two prefixes.
    RelacionaPedidoBoletim(dono, IdBoletim, SequencialPedido, romaneio);
    // Closes the order, resets its loading position to 0 and writes the load list number on it,
    // whether that list was found or just created.
    try {
        TOwned<TQuery> q = dados::Prepara(R"SQL(BEGIN
  UPDATE /*PRG# 8339*/ TORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
  UPDATE /*PRG# 8339*/ TORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 0, SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
END;)SQL");
        q->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(SequencialPedido);
        q->ParamByName("SEQUENCIAL_ROMANEIO")->SetValue(romaneio);
        q->ExecSQL();
    } catch (const Exception& e) {
        Relanca("Problemas ao Relacionar o Pedido com o Romaneio! ", e);
    }
    // Reached only when all the steps passed, since each catch above throws again through Relanca.
    trabalho.Commit();
}

void DesfazPedidoRefaturamento(IBoletimRefaturamento& Boletim, dados::Chave SequencialPedido) {
    // The block is put together from text because the report's update belongs in it only when the
    // pending mark is not to be kept. MantemPendencia is asked again when the parameters are bound
    // and must give the same answer, as :ID_BOLETIM_OCORRENCIA_DEV exists in the block only in
    // that case.
    String bloco = "BEGIN\r\n";
    if (!Boletim.MantemPendencia())
        bloco +=
            "  UPDATE /*PRG# 8339*/ TORVA_VEN.BOLETIM_OCORRENCIA_DEV SET PENDENTE_REFATURAMENTO = 0 "
            "WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV;\r\n";
    // The rows that refer to the order go first: its links, then its items, and the order itself
    // last. The links are deleted by order number alone, whichever report they belong to.
    bloco +=
        "  DELETE /*PRG# 8321*/ FROM TORVA_VEN.BOLETIM_PEDIDO_REFATURADO WHERE SEQUENCIAL_PEDIDO = "
        ":SEQUENCIAL_PEDIDO;\r\n"
        "  UPDATE /*PRG# 8339*/ TORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 0, QUANTIDADE_EXPEDIDO = 0, "
        "QUANTIDADE_PESO = 0 "
        "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\r\n"
        "  DELETE /*PRG# 8339*/ FROM TORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\r\n"
        "  DELETE /*PRG# 8339*/ FROM TORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\r\n"
        "  COMMIT;\r\nEND;";
    TOwned<TQuery> q = dados::Prepara(bloco);
    q->ParamByName("SEQUENCIAL_PEDIDO")->SetValue(SequencialPedido);
    if (!Boletim.MantemPendencia())
        q->ParamByName("ID_BOLETIM_OCORRENCIA_DEV")
            ->SetValue(colunas::Campo<Relatorio>(Boletim.MainTable(), "id_boletim_ocorrencia_dev")->Value());
    {
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::RefaturaBoletim);
        q->ExecSQL();
        trabalho.Commit();
    }
    // Runs after the commit so that it reads the mark as now stored, and also when the mark was
    // kept.
    AtualizaPendenciaBoletim(Boletim);
}

// Copies the stored pending mark and its text into the host's row. The text is 'SIM' only when
// REFATURAMENTO is 1 and PENDENTE_REFATURAMENTO is 0; with 1 and 1, or with REFATURAMENTO at 0, it
// is 'NÃO'.
void AtualizaPendenciaBoletim(IBoletimRefaturamento& Boletim) {
    TDataSet* boletim = Boletim.MainTable();
    TOwned<TQuery> q = dados::Prepara(
        "SELECT /*PRG# 8339*/ PENDENTE_REFATURAMENTO, DECODE(REFATURAMENTO, 1, "
        "DECODE(PENDENTE_REFATURAMENTO, 0, 'SIM', 'NÃO'), 'NÃO') DESC_RAFATURAMENTO "
        "FROM TORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID");
    q->ParamByName("ID")->SetValue(colunas::Campo<Relatorio>(boletim, "id_boletim_ocorrencia_dev")->Value());
    q->Open();
    // The row is not put into edit mode here: a host that wants the refresh must already be
    // editing or inserting, otherwise its row stays as it was. The new values are not posted here
    // either.
    if (q->IsEmpty() || (boletim->State() != dsEdit && boletim->State() != dsInsert)) return;
    colunas::Campo<Relatorio>(boletim, "PENDENTE_REFATURAMENTO")
        ->SetValue(colunas::Campo<Pendencia>(q, "PENDENTE_REFATURAMENTO")->Value());
    colunas::Campo<Relatorio>(boletim, "DESC_RAFATURAMENTO")
        ->SetValue(colunas::Campo<Pendencia>(q, "DESC_RAFATURAMENTO")->Value());
}
