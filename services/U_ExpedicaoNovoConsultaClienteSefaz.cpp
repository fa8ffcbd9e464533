#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"

#include <cstdio>
#include <memory>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Recusa.h"
#include "framework/Rotinas_BD.h"
#include "rtl/Classes.h"
#include "services/TagsCadastro.h"
#include "services/U_SEFAZ.h"
#include "ui/Dialogs.h"

namespace {

const char* const kSeparador = "+--------+-------------------------------+-----------------+------------+";

// One branch of the load list's query: its orders' customers, the order's own (TIPO_CONSULTA 1) or
// the one its goods are sent to (2), as the order's category asks them checked.
String RamoConsulta(const char* Tipo, const char* Cliente, const char* Categoria) {
    return String("SELECT /*PRG #9001*/ P.SEQUENCIAL_PEDIDO, ") + Tipo +
           R"SQL( TIPO_CONSULTA, P.CODIGO_EMPRESA, C.CODIGO_CLIENTE,
       C.CGC, C.UF, RPAD(NVL(C.NOME_FANTAZIA, ' '), 22) NOME_FANTASIA, C.TIPO_PESSOA
  FROM TORVA_FIN.CLIENTE C, TORVA_VEN.PEDIDO P, TORVA_VEN.CATEGORIA_PEDIDO CP, TORVA_VEN.ROMANEIO R,
       TORVA_VEN.ENTIDADE E
 WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO
   AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO
   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO
   AND C.CODIGO_CLIENTE = )SQL" +
           Cliente + R"SQL(
   AND E.ID_ENTIDADE = C.ID_ENTIDADE
   AND )SQL" +
           Categoria +
           R"SQL( = 1
   AND NVL(E.IGNORAR_CONSULTA_SEFAZ, 0) = 0
   AND (NVL(R.LOCAL_EXPEDICAO, ' ') <> 'M' OR P.LOCAL_EXPEDICAO = 'L'))SQL";
}

// A row of the load list's customers to check, as each branch reads it.
constexpr const char* CamposClienteDoRomaneio[] = {"SEQUENCIAL_PEDIDO", "TIPO_CONSULTA", "CODIGO_EMPRESA",
                                                   "CODIGO_CLIENTE",    "CGC",           "UF",
                                                   "NOME_FANTASIA",     "TIPO_PESSOA"};
constexpr colunas::TConsulta ClienteDoRomaneio{CamposClienteDoRomaneio};

// The load list's customers to check, by order and kind.
const String& Consulta() {
    static const String texto =
        RamoConsulta("1", "P.CODIGO_CLIENTE", "NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)") + "\nUNION\n" +
        RamoConsulta("2", "P.CODIGO_CLIENTE_REMESSA", "NVL(CP.GERAR_NOTA_REMESSA, 0)") + "\n ORDER BY 1, 2";
    return texto;
}

String Formata8(dados::Chave v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8lld", static_cast<long long>(v));
    return buf;
}

// The customer's current block type: TIPO of the newest row (latest DATA, then highest id); "N".
String TipoBloqueio(dados::Chave cliente) {
    TOwned<TQuery> q = dados::Abre(
        "SELECT TIPO FROM TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE ORDER BY DATA "
        "DESC, "
        "ID_HISTORICO_BLOQUEIO DESC",
        {{"CLIENTE", cliente}});
    return q->IsEmpty() ? String("N") : Trim(q->Fields()[0]->AsString());
}

void InsereOcorrencia(dados::Chave cliente, const String& cnpj, const String& xml) {
    TOwned<TQuery> q = dados::Prepara(R"SQL(INSERT /*PRG #9001*/ INTO TORVA_FIN.OCORRENCIA_CLIENTE
  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO,
   USUARIO, NOME_ARQUIVO, ARQUIVO)
VALUES (TORVA_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CLIENTE, SYSDATE, 'Z', 0, 'Consulta Automática Sefaz', SYSDATE,
   USER, :NOME_ARQUIVO, :ARQUIVO))SQL",
                                      {{"CLIENTE", cliente}});
    // without an answer the file columns stay null, of their types
    q->ParamByName("NOME_ARQUIVO")->SetDataType(ftString);
    q->ParamByName("ARQUIVO")->SetDataType(ftMemo);
    if (xml.empty()) {
        q->ParamByName("NOME_ARQUIVO")->Clear();
        q->ParamByName("ARQUIVO")->Clear();
    } else {
        q->ParamByName("NOME_ARQUIVO")
            ->SetAsString(cadastro::SoDigitos(cnpj) + FormatDateTime("ddmmyyyy", Now()) + ".xml");
        q->ParamByName("ARQUIVO")->SetAsString(xml);
    }
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::GuardaSituacaoSefaz);
    q->ExecSQL();
    trabalho.Commit();
}

void InsereBloqueio(dados::Chave cliente) {
    dados::Executa(acoes::Id::GuardaSituacaoSefaz,
                   R"SQL(INSERT /*PRG #9001*/ INTO TORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE
  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)
VALUES (TORVA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CLIENTE,
   USER, 7))SQL",
                   {{"CLIENTE", cliente}});
}

}  // namespace

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
    SetName("F_ExpedicaoNovoConsultaClienteSefaz");
    SetCaption("Consulta Cliente Sefaz");
    lblConsultandoRomaneio =
        NewControl<TLabel>(this, this, "lblConsultandoRomaneio", {.Caption = "Consultando Romaneio..."});
    barraProgressoConsulta = NewControl<TBarraProgresso>(this, this, "barraProgressoConsulta");
    redtResultado = NewControl<TMemo>(this, this, "redtResultado", {.TabOrder = 0});
    redtResultado->SetReadOnly(true);
    redtResultado->SetScrollBars(ssVertical);
    for (const char* l :
         {kSeparador, "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |",
          kSeparador})
        Linha(l, kCorPreto);
    F_SEFAZ = New<TF_SEFAZ>(this);
    OnActivate = [this](TObject* s) { FormActivate(s); };
}

void TF_ExpedicaoNovoConsultaClienteSefaz::Linha(const String& Texto, int Cor) {
    redtResultado->Lines()->Add(Texto);
    CoresResultado.push_back(Cor);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    barraProgressoConsulta->Position = 0;
    lblConsultandoRomaneio->SetCaption("");
    redtResultado->Lines()->Clear();
    CoresResultado.clear();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormActivate(TObject*) {
    ConsultaRomaneio();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(dados::Chave romaneio) {
    romaneioConsulta = romaneio;
    // the list's orders whose category asks for the customer's registry consultation
    const double qtde = dados::Valor<double>(
                            "SELECT SUM(NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 1)) QTDE FROM TORVA_VEN.PEDIDO P, "
                            "TORVA_VEN.CATEGORIA_PEDIDO CP "
                            "WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO AND "
                            "P.SEQUENCIAL_ROMANEIO = "
                            ":ROMANEIO",
                            {{"ROMANEIO", romaneio}})
                            .value_or(0);
    if (qtde > 0) {
        ShowModal();
    } else {
        bloqueado = false;
        qtdeNaoConsultado = 0;
    }
}

void TF_ExpedicaoNovoConsultaClienteSefaz::GravaSituacao(dados::Chave Pedido, int Tipo,
                                                         const String& Situacao) {
    dados::Executa(
        acoes::Id::GuardaSituacaoSefaz,
        "UPDATE /*PRG #9001*/ TORVA_VEN.PEDIDO SET SITUACAO_SEFAZ_EXPEDICAO = DECODE(:TIPO, 1, :SITUACAO, "
        "SITUACAO_SEFAZ_EXPEDICAO), SITUACAO_SEFAZ_REMESSA = DECODE(:TIPO, 2, :SITUACAO, "
        "SITUACAO_SEFAZ_REMESSA) "
        "WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
        {{"TIPO", Tipo}, {"SITUACAO", Situacao}, {"PEDIDO", Pedido}});
}

void TF_ExpedicaoNovoConsultaClienteSefaz::ConsultaRomaneio() {
    bloqueado = false;
    qtdeNaoConsultado = 0;
    sMsg.clear();
    TOwned<TQuery> q = dados::Abre(Consulta(), {{"ROMANEIO", romaneioConsulta}});
    if (q->IsEmpty()) {
        redtResultado->Lines()->Clear();
        CoresResultado.clear();
        Linha("NÃO EXISTEM PEDIDOS PARA CONSULTAR", kCorPreto);
        return;
    }
    barraProgressoConsulta->Max = q->RecordCount();
    barraProgressoConsulta->Position = 0;
    lblConsultandoRomaneio->SetCaption("Consultando o Romaneio... " + IntToStr(romaneioConsulta));
    redtResultado->Lines()->Clear();
    CoresResultado.clear();
    for (const char* l :
         {kSeparador, "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |",
          kSeparador})
        Linha(l, kCorPreto);

    while (!q->Eof()) {
        ++barraProgressoConsulta->Position;
        Application->ProcessMessages();
        const dados::Chave pedido = colunas::Campo<ClienteDoRomaneio>(q, "SEQUENCIAL_PEDIDO")->AsLargeInt();
        const int tipo = colunas::Campo<ClienteDoRomaneio>(q, "TIPO_CONSULTA")->AsInteger();
        const dados::Chave cliente = colunas::Campo<ClienteDoRomaneio>(q, "CODIGO_CLIENTE")->AsLargeInt();
        const String inicio = "|" + Formata8(pedido) + "|" + Formata8(cliente) + "-" +
                              colunas::Campo<ClienteDoRomaneio>(q, "NOME_FANTASIA")->AsString() + "|";
        const String codigo = IntToStr(cliente);
        if (TipoBloqueio(cliente) == "B") {
            Linha(inicio + " NAO CONSULTADO  |     SIM    |", kCorVermelho);
            bloqueado = true;
            sMsg += codigo + "\r";
        } else if (Trim(colunas::Campo<ClienteDoRomaneio>(q, "TIPO_PESSOA")->AsString()) != "J") {
            GravaSituacao(pedido, tipo, "H");
            Linha(inicio + " HABILITADO      |     NÃO    |", kCorVerde);
        } else {
            try {
                const String cgc = colunas::Campo<ClienteDoRomaneio>(q, "CGC")->AsString();
                const int r =
                    F_SEFAZ->ConsultaCNPJ(colunas::Campo<ClienteDoRomaneio>(q, "CODIGO_EMPRESA")->AsFloat(),
                                          cgc, colunas::Campo<ClienteDoRomaneio>(q, "UF")->AsString());
                InsereOcorrencia(cliente, cgc, F_SEFAZ->XMLCadastro.XML);
                if (r == 0) {
                    GravaSituacao(pedido, tipo, "H");
                    Linha(inicio + " HABILITADO      |     NÃO    |", kCorVerde);
                } else if (r == 1) {
                    InsereBloqueio(cliente);
                    GravaSituacao(pedido, tipo, "B");
                    Linha(inicio + " BLOQUEADO       |     SIM    |", kCorVermelho);
                    bloqueado = true;
                    sMsg += codigo + "\r";
                } else if (F_SEFAZ->XMLCadastro.SituacaoRetorno.empty()) {
                    // No answer at all (no settings, no connection, time-out): the customer was not
                    // consulted, and the send asks for a confirming login.
                    GravaSituacao(pedido, tipo, "N");
                    Linha(inicio + " NAO CONSULTADO  |     NÃO    |", kCorVermelho);
                    qtdeNaoConsultado += 1;
                } else {
                    GravaSituacao(pedido, tipo, "H");
                    Linha(inicio + " ISENTO          |     NÃO    |", kCorVerde);
                }
            } catch (const std::exception&) {
                Linha("***ERRO NA CONSULTA A SEFAZ***", kCorVermelho);
            }
        }
        q->Next();
    }
    Linha(kSeparador, kCorPreto);
}

bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta() {
    // only an employee who may release a list whose customers could not be consulted
    const bool permite =
        dados::Valor<int>(
            " SELECT f.libera_pedido_sem_sintegra, f.username  FROM torva_rh.funcionario f WHERE "
            "f.username = "
            "TRIM(:USUARIO)",
            {{"USUARIO", UsuarioAtual()}}) == 1;
    if (!permite) Recusa(this, {"Usuário sem permissão para Liberar Romaneio", mtWarning, ""});
    TF_ExpedicaoLogin* login = New<TF_ExpedicaoLogin>(this);
    TFinally libera([login] { login->Free(); });
    try {
        login->ShowModal();
    } catch (const std::exception&) {
        Abort();
    }
    return login->Conectou == 1;
}

// ---- TF_ExpedicaoLogin ---------------------------------------------------------------------------------

namespace {
void RemoveParametro(TStrings* params, const String& nome) {
    for (int i = params->Count() - 1; i >= 0; --i)
        if (SameText(params->Names(i), nome)) params->Delete(i);
}
}  // namespace

TF_ExpedicaoLogin::TF_ExpedicaoLogin(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_ExpedicaoLogin");
    SetCaption("Login");
    Label1 = NewControl<TLabel>(this, this, "Label1", {.Caption = "Digite o nome do usuário e a senha"});
    Usuario = NewControl<TEdit>(this, this, "Usuario", {.TabOrder = 0});
    Usuario->SetCharCase(ecUpperCase);
    Usuario->OnExit = [this](TObject* s) { UsuarioExit(s); };
    Senha = NewControl<TEdit>(this, this, "Senha", {.TabOrder = 1});
    Senha->SetCharCase(ecLowerCase);
    Senha->SetPasswordChar('*');
    Senha->OnExit = [this](TObject* s) { SenhaExit(s); };
    B_OK = NewControl<TButton>(this, this, "B_OK", {.Caption = "&OK", .TabOrder = 2});
    B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
    B_Cancela = NewControl<TButton>(this, this, "B_Cancela", {.Caption = "&Cancela", .TabOrder = 3});
    B_Cancela->SetCancel(true);
    B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
    Database_Login = NewNamed<TDatabase>(this, "Database_Login");
    Database_Login->SetDatabaseName("Database_Login_Expedicao");
    Database_Login->LoginPrompt = false;
    OnShow = [this](TObject* s) { FormShow(s); };
}

void TF_ExpedicaoLogin::FormShow(TObject*) {
    Usuario->SetText(UsuarioAtual());
    Conectou = 0;
    Senha->SetFocus();
}

void TF_ExpedicaoLogin::UsuarioExit(TObject*) {
    Usuario->SetText(AnsiUpperCase(Usuario->Text()));
}

void TF_ExpedicaoLogin::SenhaExit(TObject*) {
    if (!Senha->Text().empty()) B_OK->Click();
}

void TF_ExpedicaoLogin::B_OKClick(TObject*) {
    if (ModalResult() != mrNone) return;  // one attempt per showing
    bool conectado = false;
    try {
        Database_Login->Close();
        TDatabase* compartilhado = TDatabase::FindDatabase(NomeBancoDados);
        if (compartilhado == nullptr) throw Exception(NomeBancoDados);
        TStrings* params = &Database_Login->Params();
        params->Assign(&compartilhado->Params());
        params->SetValues("USER NAME", Usuario->Text());
        params->SetValues("PASSWORD", Senha->Text());
        TFinally esqueceSenha([params] { RemoveParametro(params, "PASSWORD"); });
        Database_Login->Open();
        conectado = Database_Login->Connected();
    } catch (...) {
        // Every failure of the attempt is answered below with the same box.
    }
    Senha->SetText("");
    if (!conectado) {
        Conectou = 0;
        MessageDlg("Senha e usuário não combinam !", mtError, {mbOK}, 0);
        Senha->SetFocus();
    } else {
        // The account typed must itself hold the right that the confirmation stands for.
        const bool permite =
            dados::Valor<int>(
                "SELECT LIBERA_PEDIDO_SEM_SINTEGRA FROM TORVA_RH.FUNCIONARIO WHERE USERNAME = "
                "TRIM(:USUARIO)",
                {{"USUARIO", Usuario->Text()}}) == 1;
        Database_Login->Close();
        Conectou = permite ? 1 : 0;
        if (!permite) MessageDlg("Usuário sem permissão para Liberar Romaneio", mtWarning, {mbOK}, 0);
    }
    SetModalResult(Conectou == 1 ? mrOk : mrCancel);
}

void TF_ExpedicaoLogin::B_CancelaClick(TObject*) {
    Conectou = 0;
    SetModalResult(mrCancel);
}
