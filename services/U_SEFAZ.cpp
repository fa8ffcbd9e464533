#include "services/U_SEFAZ.h"

#include <memory>
#include <optional>
#include <vector>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas.h"
#include "framework/Rotinas_BD.h"
#include "net/Http.h"
#include "services/ConfiguracaoServicos.h"
#include "services/ConsultaCadastroSefaz.h"
#include "services/LeituraResposta.h"
#include "services/U_CEP.h"
#include "ui/Dialogs.h"

namespace {

const char* const kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                            "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                            "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

size_t Caracteres(const String& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Removes every occurrence of what (without regard to ASCII case).
String RemoveSemCaixa(String s, const String& what) {
    for (;;) {
        const String up = UpperCase(s);
        const size_t p = up.find(UpperCase(what));
        if (p == String::npos) return s;
        s.erase(p, what.size());
    }
}

struct TParametrosNfe {
    String Cgc, Host, Porta, Grupo, Usuario, Senha, Mensageiro, Certificado, SenhaCertificado, UF;
};

constexpr const char* CamposNfe[] = {
    "CGC",        "EDOC_HOST",           "EDOC_PORTA",        "EDOC_GRUPO", "EDOC_USUARIO",  "EDOC_SENHA",
    "MENSAGEIRO", "CAMINHO_CERTIFICADO", "SENHA_CERTIFICADO", "UF",         "CODIGO_EMPRESA"};
constexpr colunas::TConsulta Nfe{CamposNfe};

// The electronic-document settings of the company asked for (the session's company when none is
// given); nothing when the company has none.
std::optional<TParametrosNfe> ParametrosNfe(double CodigoEmpresa) {
    TOwned<TQuery> q = dados::Abre(
        R"SQL(SELECT E.CGC, E.EDOC_HOST, E.EDOC_PORTA, E.EDOC_GRUPO, E.EDOC_USUARIO, E.EDOC_SENHA,
       E.MENSAGEIRO, E.CAMINHO_CERTIFICADO, E.SENHA_CERTIFICADO, E.UF, E.CODIGO_EMPRESA
  FROM TORVA_FIS.EMPRESA E, TORVA_NFE.PARAMETROS N
 WHERE N.CODIGO_EMPRESA = E.CODIGO_EMPRESA
   AND E.CODIGO_EMPRESA = NVL(:CODIGO_EMPRESA, TORVA.PKG_TORVA.GET_EMPRESA))SQL",
        {{"CODIGO_EMPRESA", CodigoEmpresa > 0 ? Variant(static_cast<dados::Chave>(CodigoEmpresa)) : Null}});
    if (q->IsEmpty()) return std::nullopt;
    TParametrosNfe p;
    p.Cgc = colunas::Campo<Nfe>(q, "CGC")->AsString();
    p.Host = Trim(colunas::Campo<Nfe>(q, "EDOC_HOST")->AsString());
    p.Porta = colunas::Campo<Nfe>(q, "EDOC_PORTA")->AsString();
    p.Grupo = colunas::Campo<Nfe>(q, "EDOC_GRUPO")->AsString();
    p.Usuario = colunas::Campo<Nfe>(q, "EDOC_USUARIO")->AsString();
    p.Senha = colunas::Campo<Nfe>(q, "EDOC_SENHA")->AsString();
    p.Mensageiro = colunas::Campo<Nfe>(q, "MENSAGEIRO")->AsString();
    p.Certificado = colunas::Campo<Nfe>(q, "CAMINHO_CERTIFICADO")->AsString();
    p.SenhaCertificado = colunas::Campo<Nfe>(q, "SENHA_CERTIFICADO")->AsString();
    p.UF = colunas::Campo<Nfe>(q, "UF")->AsString();
    return p;
}

// Whether the answer is an exception the document manager or the kit reports.
bool RelataExcecao(const String& xml) {
    return TF_SEFAZ::FindString("EXCEPTION", xml) || TF_SEFAZ::FindString("EspdManNFeException", xml);
}

// The answer as taken about the document asked: its elements and texts (cadastro::
// LeituraDoContribuinte), its status and its reason. Raises, naming the fault, for a SOAP Fault
// (whatever its detail holds), an answer that is not XML or not about that document, and one whose
// status, reason or registration blocks hold a value not of its kind (the status a code of three
// digits, whatever blanks a writer put around it; every block read whole here, before anything of the
// answer is kept or told).
struct TRespostaLida {
    String Lido, Situacao, Motivo;
};
TRespostaLida LeituraDaResposta(const String& xml, const String& CNPJ, const String& UF) {
    if (const std::optional<String> falha = cadastro::FalhaSoap(xml))
        throw Exception("O registro respondeu com uma falha SOAP" +
                        (falha->empty() ? String(".") : ": " + *falha));
    TRespostaLida r;
    r.Lido = cadastro::LeituraDoContribuinte(xml, CNPJ, UF);
    r.Situacao = resposta::Digitos("cStat", cadastro::ValorTag("cStat", r.Lido), 3);
    r.Motivo = resposta::Texto("xMotivo", cadastro::ValorTag("xMotivo", r.Lido));
    const std::vector<String> blocos = cadastro::BlocosInfCad(r.Lido);
    // an answer about the registration names its situation: one without a block has none
    if ((r.Situacao == "111" || r.Situacao == "112") && blocos.empty())
        throw resposta::EValorInvalido("cSit", "");
    for (const String& bloco : blocos) {
        TXMLCadastro registro;
        String municipio;
        cadastro::LeRegistro(bloco, registro, municipio);
    }
    return r;
}

// An answer of the registry about the document, less than a day old, that would be taken as the
// registry's answer about it now; "" without one (a row that would be refused is passed over and
// replaced by the next answer kept).
String CadastroEmCache(const String& CNPJ, const String& UF) {
    TOwned<TQuery> q = dados::Abre(
        "select xml from TORVA.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF and data >= (sysdate - 1)",
        {{"pCNPJ", CNPJ}, {"pUF", UF}});
    for (; !q->Eof(); q->Next()) {
        const String xml = q->Fields()[0]->AsString();
        if (cadastro::ValorTag("cStat", xml).empty() || RelataExcecao(xml)) continue;
        try {
            (void)LeituraDaResposta(xml, CNPJ, UF);
            return xml;
        } catch (const std::exception&) {
        }
    }
    return "";
}

// The registry's answer, through the document manager (its messenger "M" with its credentials) or,
// with messenger "N", straight from the registry with the company's certificate.
String PerguntaRegistro(const TParametrosNfe& p, const String& CNPJ, const String& UF) {
    if (p.Mensageiro == "N") {
        TConsultaCadastroSefaz kit;
        kit.CNPJEmpresa = cadastro::SoDigitos(p.Cgc);
        kit.UFEmpresa = p.UF;
        kit.CaminhoCertificado = p.Certificado;
        kit.SenhaCertificado = p.SenhaCertificado;
        return kit.ConsultarCadastro(CNPJ, UF);
    }
    // the document manager's address
    const String base = (p.Host.substr(0, 4) == "http" ? p.Host : "http://" + p.Host) + ":" + p.Porta;
    const TConfiguracaoServicos& config = ConfiguracaoServicos();
    net::THttpRequest req;
    req.Method = "GET";
    req.Url = net::BuildUrl(base + "/ManagerAPIWeb/nfe/conscad",
                            {{"grupo", p.Grupo}, {"cnpj", p.Cgc}, {"CNPJConsCad", CNPJ}, {"UF", UF}});
    req.CaFile = config.Autoridades;
    req.Timeouts = config.Timeouts;
    if (p.Mensageiro == "M") {
        req.AddHeader("encode", "true");
        req.AddHeader("cnpj", p.Cgc);
        req.AddHeader("grupo", p.Grupo);
        req.Auth = net::TAuthKind::Basic;
        req.UserName = p.Usuario;
        req.Password = p.Senha;
        req.ReadTimeoutMs = 12000;
    }
    const net::THttpResponse resp = net::THttpClient().Execute(req);
    if (!resp.Answered()) throw Exception("Falha de comunicação com o eDoc: " + resp.ErrorText);
    // an HTTP error is a failed consultation, whatever its body holds
    if (resp.Status < 200 || resp.Status > 299)
        throw Exception("O eDoc respondeu com o status HTTP " + IntToStr(resp.Status) + ".");
    return cadastro::TextoResposta(resp.Body, resp.Header("Content-Type"));
}

// The answer kept for the day, in place of the document's earlier one; older answers go.
void GuardaCadastro(const String& CNPJ, const String& UF, const String& XML) {
    dados::Executa(acoes::Id::GuardaCadastroSefaz,
                   "begin\r\n"
                   "  delete TORVA.CACHE_CADASTRO where data <= trunc(sysdate-2);\r\n"
                   "  delete TORVA.CACHE_CADASTRO where cnpj = :pCNPJ and uf= :pUF;\r\n"
                   "  insert into TORVA.CACHE_CADASTRO(cnpj, uf, xml) values (:pCNPJ, :pUF, :pXML);\r\n"
                   "end;",
                   {{"pCNPJ", CNPJ}, {"pUF", UF}, {"pXML", XML}});
}

}  // namespace

TF_SEFAZ::TF_SEFAZ(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_SEFAZ");
    SetCaption("Consulta Cadastro");
    SetHeight(360);
    pnlSuperior =
        NewControl<TPanel>(this, this, "pnlSuperior", {.Caption = "", .Height = 120, .Align = alTop});
    L_TipoDocumento = NewControl<TLabel>(this, pnlSuperior, "L_TipoDocumento", {.Caption = "CNPJ"});
    L_Documento = NewControl<TLabel>(this, pnlSuperior, "L_Documento", {.Caption = ""});
    cbUF = NewControl<TComboBox>(this, pnlSuperior, "cbUF", {.TabOrder = 0});
    cbUF->SetStyle(csDropDownList);
    for (const char* uf : kUFs) cbUF->Items()->Add(uf);
    B_Prosseguir =
        NewControl<TButton>(this, pnlSuperior, "B_Prosseguir", {.Caption = "&Prosseguir", .TabOrder = 1});
    B_Prosseguir->OnClick = [this](TObject* s) { B_ProsseguirClick(s); };
    L_Progresso = NewControl<TLabel>(this, pnlSuperior, "L_Progresso", {.Caption = ""});
    pnlInferior =
        NewControl<TPanel>(this, this, "pnlInferior", {.Caption = "", .Height = 240, .Align = alClient});
    L_nome = NewControl<TLabel>(this, pnlInferior, "L_nome", {.Caption = ""});
    R_endereco1 = NewControl<TRadioButton>(this, pnlInferior, "R_endereco1", {.Caption = "", .TabOrder = 0});
    R_endereco1->SetChecked(true);
    R_endereco2 = NewControl<TRadioButton>(this, pnlInferior, "R_endereco2", {.Caption = "", .TabOrder = 1});
    L_cep = NewControl<TLabel>(this, pnlInferior, "L_cep", {.Caption = ""});
    B_Confirmar =
        NewControl<TButton>(this, pnlInferior, "B_Confirmar", {.Caption = "C&onfirmar", .TabOrder = 2});
    B_Confirmar->OnClick = [this](TObject* s) { B_ConfirmarClick(s); };
    B_Cancelar =
        NewControl<TButton>(this, pnlInferior, "B_Cancelar", {.Caption = "&Cancelar", .TabOrder = 3});
    B_Cancelar->OnClick = [this](TObject* s) { B_CancelarClick(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
    v_Height = Height();
    _F_CEP = New<TF_CEP>(this);
}

TF_SEFAZ::~TF_SEFAZ() = default;

String TF_SEFAZ::GetValueTag(const String& sTag, const String& sXML) {
    return cadastro::ValorTag(sTag, sXML);
}

bool TF_SEFAZ::FindString(const String& sSubString, const String& sString) {
    return sString.find(sSubString) != String::npos;
}

String TF_SEFAZ::NomeDocumento() const {
    switch (_TipoDocumento) {
        case tdIE:
            return "IE";
        case tdCPF:
            return "CPF";
        default:
            return "CNPJ";
    }
}

void TF_SEFAZ::Inicializa(double CodigoEmpresa) {
    _CodigoEmpresa = CodigoEmpresa;
    XMLCadastro = TXMLCadastro{};
    _Resultado = -1;
}

void TF_SEFAZ::Progresso(const String& Texto) {
    L_Progresso->SetCaption(Texto);
    Application->ProcessMessages();
}

void TF_SEFAZ::LeBloco(const String& Bloco, TXMLCadastro& Dados) {
    String codigoMunicipio;
    cadastro::LeRegistro(Bloco, Dados, codigoMunicipio);
    if (codigoMunicipio.empty()) return;
    // A city named only by its IBGE code: its name in the host's city table, for the record's state.
    Dados.Cidade =
        dados::Valor<String>(
            "SELECT DESCRICAO FROM TORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = :CODIGO AND UF = :UF",
            {{"CODIGO", codigoMunicipio}, {"UF", Dados.UF}})
            .value_or("");
}

void TF_SEFAZ::ConsultaCore(double CodigoEmpresa, const String& CNPJ, const String& UF, TXMLCadastro& Dados,
                            String& Lido) {
    Lido.clear();
    const std::optional<TParametrosNfe> p = ParametrosNfe(CodigoEmpresa);
    if (!p) {
        Dados.SituacaoCadastro.clear();
        Dados.SituacaoRetorno.clear();
        Dados.MotivoRetorno = "Parametros NFE não configurado para a empresa";
        return;
    }
    const String cache = CadastroEmCache(CNPJ, UF);
    try {
        Dados.XML = !cache.empty() ? cache : PerguntaRegistro(*p, CNPJ, UF);
        // an exception reported in the answer
        if (!cadastro::FalhaSoap(Dados.XML) && RelataExcecao(Dados.XML)) {
            Dados.SituacaoCadastro.clear();
            Dados.SituacaoRetorno.clear();
            String m = Dados.XML;
            for (const char* t : {"EspdManNFeException", "EXCEPTION", "|", ";"}) m = RemoveSemCaixa(m, t);
            Dados.MotivoRetorno = m;
            return;
        }
        // A Fault is a failed consultation, whatever its detail holds; an answer that is not XML, or
        // that names no document or another document or state, is not this customer's; nor is one
        // holding a value not of its kind. None is taken nor kept.
        TRespostaLida lida;
        try {
            lida = LeituraDaResposta(Dados.XML, CNPJ, UF);
        } catch (...) {
            Dados.XML.clear();
            throw;
        }
        Lido = lida.Lido;
        const String& stat = lida.Situacao;
        // only the registry's answers about the registration are kept for the day
        if (cache.empty() && (stat == "111" || stat == "112") && Caracteres(Dados.XML) <= 4000)
            GuardaCadastro(CNPJ, UF, Dados.XML);

        // the answer's fields, as its XML holds them
        Dados.SituacaoRetorno = stat;
        Dados.MotivoRetorno = lida.Motivo;
        // only an answer about the registration has one to read
        if (stat == "111" || stat == "112") LeBloco(GetValueTag("infCad", Lido), Dados);
    } catch (const std::exception& e) {
        Lido.clear();
        Dados.SituacaoCadastro.clear();
        Dados.SituacaoRetorno.clear();
        Dados.MotivoRetorno = e.what();
    }
}

int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const String& CNPJ, const String& UF) {
    Progresso("Incializando variáveis de ambiente");
    Inicializa(CodigoEmpresa);
    _TipoDocumento = tdCNPJ;
    _Documento = CNPJ;
    Progresso("Manager eDoc Consultando Sefaz");

    TXMLCadastro local;
    String lido;  // the answer's elements and texts, as its XML holds them
    try {
        ConsultaCore(CodigoEmpresa, CNPJ, UF, local, lido);
        XMLCadastro.XML = local.XML;
        XMLCadastro.SituacaoRetorno = local.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = local.MotivoRetorno;
        Progresso("Analisando retorno");
        Progresso("Retorno: " + XMLCadastro.SituacaoRetorno + " - " + XMLCadastro.MotivoRetorno);
    } catch (const std::exception& e) {
        XMLCadastro.SituacaoRetorno.clear();
        if (XMLCadastro.MotivoRetorno.empty()) XMLCadastro.MotivoRetorno = e.what();
        Progresso("Conexão com eDoc falhou");
        return -1;
    }

    auto mostra = [this] {
        L_nome->SetCaption(XMLCadastro.Nome);
        R_endereco1->SetCaption(XMLCadastro.Endereco + " " + XMLCadastro.Numero + " " + XMLCadastro.Bairro +
                                " " + XMLCadastro.Cidade + "-" + XMLCadastro.UF);
        L_cep->SetCaption(XMLCadastro.CEP);
    };

    if (XMLCadastro.SituacaoRetorno == "111") {
        const String xml = XMLCadastro.XML, stat = XMLCadastro.SituacaoRetorno,
                     motivo = XMLCadastro.MotivoRetorno;
        XMLCadastro = local;
        XMLCadastro.XML = xml, XMLCadastro.SituacaoRetorno = stat, XMLCadastro.MotivoRetorno = motivo;
        if (!XMLCadastro.CEP.empty()) XMLCadastro.CEP = cadastro::ComHifen(XMLCadastro.CEP);
        mostra();
        return XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
    }

    if (XMLCadastro.SituacaoRetorno == "112") {
        // the customer's own registration, among the registry's blocks
        const String ieCliente = cadastro::SoDigitos(
            dados::Valor<String>(
                "SELECT INSCRICAO_ESTADUAL FROM TORVA_FIN.CLIENTE WHERE TORVA.SO_NUMERO(CGC) = "
                "TORVA.SO_NUMERO(:CNPJ)",
                {{"CNPJ", CNPJ}})
                .value_or(""));

        // A 112 answer without any registration block has no registration to report.
        int resultado = -1;
        for (const String& bloco : cadastro::BlocosInfCad(lido)) {
            LeBloco(bloco, XMLCadastro);
            if (!XMLCadastro.CEP.empty()) XMLCadastro.CEP = cadastro::ComHifen(XMLCadastro.CEP);
            if (FindString("<ender>", bloco)) mostra();
            resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
            if (resultado == 0 || (!ieCliente.empty() && cadastro::SoDigitos(XMLCadastro.IE) == ieCliente))
                break;
        }
        return resultado;
    }
    return -1;
}

int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const String& CNPJ) {
    _CodigoEmpresa = CodigoEmpresa;
    _Documento = CNPJ;
    _TipoDocumento = tdCNPJ;
    _Resultado = -1;
    ShowModal();
    return _Resultado;
}

void TF_SEFAZ::FormShow(TObject*) {
    L_TipoDocumento->SetCaption(NomeDocumento());
    L_Documento->SetCaption(_Documento);
    pnlInferior->SetVisible(false);
    B_Confirmar->SetEnabled(false);
    SetHeight(v_Height - pnlInferior->Height());
    cbUF->SetFocus();
}

void TF_SEFAZ::B_ProsseguirClick(TObject*) {
    const String uf = cbUF->ItemIndex() >= 0 ? cbUF->Items()->Get(cbUF->ItemIndex()) : String();
    const double empresa = _CodigoEmpresa;
    const String documento = _Documento;
    _Resultado = ConsultaCNPJ(empresa, documento, uf);
    R_endereco2->SetEnabled(true);
    R_endereco2->SetCaption("");
    if (_Resultado < 2 && !XMLCadastro.CEP.empty()) {
        Progresso("Validando CEP...");
        switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
            case -1:
                Progresso("CEP não encontrado!");
                R_endereco2->SetCaption("CEP não encontrado!");
                R_endereco2->SetEnabled(false);
                _Resultado = 3;
                break;
            case 0:
                Progresso("Escolha o endereço e clique em \"Confirmar\".");
                R_endereco2->SetCaption(_F_CEP->Dados.Endereco + " " + _F_CEP->Dados.Bairro + " " +
                                        _F_CEP->Dados.Municipio + "-" + _F_CEP->Dados.UF);
                _Resultado = 0;
                break;
            default:
                Progresso(
                    "Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente consultar novamente.");
                _Resultado = 9;
                break;
        }
    }
    if (_Resultado == 0 || _Resultado == 1 || _Resultado == 3) {
        pnlInferior->SetVisible(true);
        SetHeight(v_Height);
        B_Confirmar->SetEnabled(true);
        return;
    }
    if (MessageDlg("Deseja efetuar nova consulta?", mtConfirmation, {mbYes, mbNo}, 0) == mrYes) {
        cbUF->SetFocus();
        Abort();
    }
    SetModalResult(mrCancel);
}

void TF_SEFAZ::B_ConfirmarClick(TObject*) {
    if (R_endereco2->Checked()) {
        XMLCadastro.Endereco = _F_CEP->Dados.Endereco;
        XMLCadastro.Bairro = _F_CEP->Dados.Bairro;
        XMLCadastro.Cidade = _F_CEP->Dados.Municipio;
        XMLCadastro.UF = _F_CEP->Dados.UF;
        XMLCadastro.Numero.clear();
    }
    SetModalResult(mrOk);
}

void TF_SEFAZ::B_CancelarClick(TObject*) {
    SetModalResult(mrCancel);
}
