#include "services/U_CEP.h"

#include "db/DBClient.h"
#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "services/CamposDasConsultas.h"
#include "services/ConfiguracaoServicos.h"
#include "services/WS_CEP.h"
#include "ui/DBGrids.h"

namespace {
// "SR:<server> CL:<client> DB:<database> U:<os user> UC:<session user>", empty without a row.
String InfoConexao() {
    return dados::Valor<String>(
               "SELECT 'SR:'||SYS_CONTEXT('USERENV', 'SERVER_HOST')||' CL:'||SYS_CONTEXT('USERENV', "
               "'HOST')||' "
               "DB:'||SYS_CONTEXT('USERENV', 'DB_NAME')||' U:'||SYS_CONTEXT('USERENV', 'OS_USER')||' "
               "UC:'||SYS_CONTEXT('USERENV', 'SESSION_USER') INFO FROM DUAL")
        .value_or("");
}

String ComHifen(const String& cep) {
    return cep.size() >= 6 ? cep.substr(0, 5) + "-" + cep.substr(5) : cep;
}
}  // namespace

namespace consultas_servicos {

const char* const kCidadeSql =
    "SELECT ID_CIDADE FROM TORVA_FIN.CIDADE WHERE UF = :UF AND DESCRICAO = :DESCRICAO";
constexpr const char* CamposCidade[] = {"ID_CIDADE"};
constexpr colunas::TConsulta Cidade{CamposCidade, kCidadeSql};

}  // namespace consultas_servicos

namespace {
using consultas_servicos::Cidade;
using consultas_servicos::kCidadeSql;

// The addresses the search lists, one field of CDS each.
constexpr const char* CamposEnderecos[] = {"Cep", "Endereco", "Bairro", "Municipio", "Uf"};
constexpr colunas::TConsulta Enderecos{CamposEnderecos};
}  // namespace

TF_CEP::TF_CEP(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_CEP");
    SetCaption("Pesquisa CEP");
    edtMunic = NewControl<TEdit>(this, this, "edtMunic", {.TabOrder = 0});
    edtUf = NewControl<TEdit>(this, this, "edtUf", {.TabOrder = 1});
    edtEnd = NewControl<TEdit>(this, this, "edtEnd", {.TabOrder = 2});
    edtBairro = NewControl<TEdit>(this, this, "edtBairro", {.TabOrder = 3});
    for (TEdit* e : {edtMunic, edtUf, edtEnd, edtBairro}) e->SetCharCase(ecUpperCase);
    NewControl<TLabel>(this, this, "lblLimite", {.Caption = "Limitar ao máximo"});
    spnLimite = NewControl<TNumEdit>(this, this, "spnLimite", {.TabOrder = 4});
    spnLimite->SetValue(30);

    CDS = NewNamed<TClientDataSet>(this, "CDS");
    CDS->FieldDefs().Add("Cep", ftString, 9);
    CDS->FieldDefs().Add("Endereco", ftString, 100);
    CDS->FieldDefs().Add("Bairro", ftString, 100);
    CDS->FieldDefs().Add("Municipio", ftString, 100);
    CDS->FieldDefs().Add("Uf", ftString, 2);
    DS = NewNamed<TDataSource>(this, "DS");
    DS->SetDataSet(CDS);
    Grid = NewControl<TDBGrid>(this, this, "Grid", {.TabOrder = 5});
    Grid->SetDataSource(DS);
    Grid->SetReadOnly(true);

    B_OK = NewControl<TButton>(this, this, "B_OK", {.Caption = "&OK", .TabOrder = 6});
    B_Cancela = NewControl<TButton>(this, this, "B_Cancela", {.Caption = "&Cancela", .TabOrder = 7});
    B_Localiza = NewControl<TButton>(this, this, "B_Localiza", {.Caption = "&Localizar", .TabOrder = 8});
    B_OK->OnClick = [this](TObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject* s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](TObject* s) { B_LocalizaClick(s); };
    Grid->OnDblClick = [this](TObject* s) { B_OKClick(s); };

    PopupGrid = NewNamed<TPopupMenu>(this, "PopupGrid");
    auto item = [this](const char* nome, const char* legenda, Word atalho,
                       std::function<void(TObject*)> acao) {
        TMenuItem* m = NewNamed<TMenuItem>(this, nome);
        m->SetCaption(legenda);
        m->SetShortCut(ShortCut(atalho, {}));
        m->OnClick = std::move(acao);
        PopupGrid->Items()->Add(m);
    };
    item("Localizar1", "&Localizar", VK_F3, [this](TObject* s) { B_LocalizaClick(s); });
    item("OK1", "OK", VK_RETURN, [this](TObject* s) { B_OKClick(s); });
    item("Cancela1", "Cancela", VK_ESCAPE, [this](TObject* s) { B_CancelaClick(s); });
    Grid->SetPopupMenu(PopupGrid);

    Q_Cidade = dados::CriaQuery(this, "Q_Cidade", kCidadeSql);
    Q_CEP = dados::CriaQuery(this, "Q_CEP", "SELECT CEP FROM TORVA_FIN.CEP WHERE CEP = :CEP");
}

void TF_CEP::Inicializa() {
    Dados = TDadosCEP{};
}

int TF_CEP::Consulta(const String& pCEP) {
    if (pCEP.size() != 9 || pCEP[5] != '-') return -1;
    try {
        Inicializa();
        const String cep = pCEP.substr(0, 5) + pCEP.substr(6);
        auto servico = GetIVTQCep(false, "", nullptr);
        const CepStructArray r = servico->ConsultaCep(ConfiguracaoServicos().HashAutCep, cep, InfoConexao());
        if (r.empty()) return -1;
        const CepStruct& c = r.front();
        Dados.CodigoMunicipio = c.cod_munic;
        Dados.CEP = ComHifen(c.cep);
        Dados.Endereco = c.endereco;
        Dados.UF = c.uf;
        Dados.Municipio = c.nome_munic;
        Dados.Bairro = c.bairro;
        SincronizaTabelas();
        return 0;
    } catch (const std::exception&) {
        return 9;
    }
}

void TF_CEP::SincronizaTabelas() {
    // the city and the postal code in one unit of work: a lookup that fails (a street past its
    // column) leaves neither
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::GuardaCep);
    Q_Cidade->Close();
    Q_Cidade->ParamByName("UF")->SetAsString(Dados.UF);
    Q_Cidade->ParamByName("DESCRICAO")->SetAsString(Dados.Municipio);
    Q_Cidade->Open();
    if (!Q_Cidade->IsEmpty()) {
        Dados.IDCidade = colunas::Campo<Cidade>(Q_Cidade, "ID_CIDADE")->AsLargeInt();
        Q_Cidade->Close();
    } else {
        Q_Cidade->Close();
        // a city the table does not know yet, by the service's name and IBGE code
        Dados.IDCidade = static_cast<dados::Chave>(ProximoSequencial("TORVA_FIN.SQ_CIDADE"));
        dados::Executa(
            acoes::Id::GuardaCep,
            "INSERT INTO TORVA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
            "VALUES (:ID_CIDADE, :CODIGO, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE)",
            {{"ID_CIDADE", Dados.IDCidade},
             {"CODIGO", Dados.IDCidade},
             {"DESCRICAO", Dados.Municipio},
             {"UF", Dados.UF},
             {"CODIGO_MUNICIPIO_IBGE",
              Dados.CodigoMunicipio.empty() ? Null : Variant(StrToInt64(Dados.CodigoMunicipio))}});
    }
    Q_CEP->Close();
    Q_CEP->ParamByName("CEP")->SetAsString(Dados.CEP);
    Q_CEP->Open();
    const bool existe = !Q_CEP->IsEmpty();
    Q_CEP->Close();
    if (existe) {
        trabalho.Commit();
        return;
    }
    dados::Executa(
        acoes::Id::GuardaCep,
        "INSERT INTO TORVA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES (:CEP, :LOGRADOURO, "
        ":CODIGO_CIDADE, "
        ":BAIRRO)",
        {{"CEP", Dados.CEP},
         {"LOGRADOURO", Dados.Endereco},
         {"CODIGO_CIDADE", Dados.IDCidade},
         {"BAIRRO", Dados.Bairro}});
    trabalho.Commit();
}

int TF_CEP::Pesquisa() {
    if (!CDS->Active()) CDS->CreateDataSet();
    if (ShowModal() != mrOk || CDS->IsEmpty()) return -2;
    return Consulta(colunas::Campo<Enderecos>(CDS, "Cep")->AsString());
}

void TF_CEP::B_LocalizaClick(TObject*) {
    auto servico = GetIVTQCep(false, "", nullptr);
    const CepStructArray r = servico->ConsultaEndereco(ConfiguracaoServicos().HashAutCep, edtEnd->Text(),
                                                       edtBairro->Text(), edtMunic->Text(), edtUf->Text(),
                                                       static_cast<int>(spnLimite->Value()), InfoConexao());
    if (!CDS->Active())
        CDS->CreateDataSet();
    else
        CDS->EmptyDataSet();
    for (const CepStruct& c : r) {
        CDS->Append();
        colunas::Campo<Enderecos>(CDS, "Cep")->SetAsString(ComHifen(c.cep));
        colunas::Campo<Enderecos>(CDS, "Endereco")->SetAsString(c.endereco);
        colunas::Campo<Enderecos>(CDS, "Bairro")->SetAsString(c.bairro);
        colunas::Campo<Enderecos>(CDS, "Municipio")->SetAsString(c.nome_munic);
        colunas::Campo<Enderecos>(CDS, "Uf")->SetAsString(c.uf);
        CDS->Post();
    }
    CDS->First();
    Grid->SetFocus();
}

void TF_CEP::B_OKClick(TObject*) {
    SetModalResult(mrOk);
}

void TF_CEP::B_CancelaClick(TObject*) {
    SetModalResult(mrCancel);
}
