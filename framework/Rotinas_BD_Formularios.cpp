// The routines of the shared unit that work on forms: enabling a panel's controls and the per-user
// check-box preferences.
#include <array>
#include <memory>
#include <string_view>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "rtl/Classes.h"
#include "rtl/IniFiles.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/StdCtrls.h"

namespace {

bool DaClasse(const TControl* c, std::initializer_list<std::string_view> classes) {
    for (std::string_view nome : classes)
        if (c->InheritsFrom(nome)) return true;
    return false;
}

// Text boxes turn read-only, so their content can still be selected and copied; the other listed
// controls are disabled, and a class that is not listed is left alone.
void TrataControle(TControl* c, bool Habilita) {
    // This test has to come first: a TEdit is also a TCustomEdit and would otherwise be disabled
    // by the list below.
    if (DaClasse(c, {"TEdit", "TDBEdit"})) {
        if (auto* e = dynamic_cast<TCustomEdit*>(c)) e->SetReadOnly(!Habilita);
        return;
    }
    if (DaClasse(c, {"TCustomEdit", "TButton", "TSpeedButton", "TCustomRadioGroup", "TCheckBox",
                     "TDBCheckBox", "TcxRadioGroup", "TcxDBRadioGroup", "TcxDateEdit", "TcxDBDateEdit",
                     "TDBLookupComboBox", "TcxGrid", "TcxDBCheckBox"}))
        c->SetEnabled(Habilita);
}

}  // namespace

// Walks the whole tree below Container, children before their parent, but does not change
// Container itself. A plain panel inside it is entered through the recursive call and then passed
// over by TrataControle, as its class is not listed.
void HabilitaControles(TWinControl* Container, bool Habilita) {
    if (Container == nullptr) return;
    // A copy: a handler reacting to the change must not invalidate the walk.
    const std::vector<TControl*> filhos = Container->ControlList();
    for (TControl* c : filhos) {
        if (auto* w = dynamic_cast<TWinControl*>(c); w != nullptr && w->ControlCount() > 0)
            HabilitaControles(w, Habilita);
        TrataControle(c, Habilita);
    }
}

// ---- preferences -------------------------------------------------------------------------------

namespace {

// Appends to caixas instead of returning a list, so the recursion fills one vector. A null Box
// adds nothing, and a control counts only if it passes both the class name test and the cast.
void CaixasDeMarcar(TWinControl* Box, std::vector<TCustomCheckBox*>& caixas) {
    if (Box == nullptr) return;
    for (TControl* c : Box->ControlList()) {
        if (c->InheritsFrom("TCheckBox"))
            if (auto* cb = dynamic_cast<TCustomCheckBox*>(c)) caixas.push_back(cb);
        if (auto* w = dynamic_cast<TWinControl*>(c)) CaixasDeMarcar(w, caixas);
    }
}

std::vector<TCustomCheckBox*> CaixasDeMarcar(TWinControl* Box) {
    std::vector<TCustomCheckBox*> r;
    CaixasDeMarcar(Box, r);
    return r;
}

TOwned<TQuery> NovaConsulta(const String& Sql) {
    auto q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName(NomeBancoDados);
    q->SQL().SetText(Sql);
    return q;
}

// The preference file is named after the form: refuse anything that is not a plain file name.
String ArquivoPreferencias(const String& Form) {
    if (!IsSafeFileName(Form))
        throw Exception("Nome de formulário inválido para as preferências: \"" + Form + "\".");
    return DiretorioTemporario() + Form + ".INI";
}

}  // namespace

// Writes one section per check box, for example [cbAtivo] with Checked=True, and stores the whole
// text as one value per user and form. Sections go by component name, so the boxes need distinct
// names within Box.
void SalvaPreferencias(const String& Form, TWinControl* Box) {
    TMemIniFile ini;
    for (TCustomCheckBox* cb : CaixasDeMarcar(Box))
        ini.WriteString(cb->Name(), "Checked", cb->Checked() ? "True" : "False");
    auto linhas = std::make_unique<TStringList>();
    ini.GetStrings(linhas.get());
    String texto;
    for (int i = 0; i < linhas->Count(); ++i) texto += linhas->Strings(i) + "\r\n";

    // SQL%NOTFOUND refers to the UPDATE just before it: the first save of a form inserts the row,
    // later saves overwrite it. Both statements share the named parameters, each set once.
    auto q = NovaConsulta(
        "BEGIN\r\n"
        "  UPDATE TORVA.PREFERENCIA_USUARIO\r\n"
        "     SET PREFERENCIA = :PREFERENCIA\r\n"
        "   WHERE USERNAME = USER\r\n"
        "     AND FORM = :FORM;\r\n"
        "  IF SQL%NOTFOUND THEN\r\n"
        "    INSERT INTO TORVA.PREFERENCIA_USUARIO\r\n"
        "      (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA)\r\n"
        "    VALUES\r\n"
        "      (TORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL, USER, :FORM, :PREFERENCIA);\r\n"
        "  END IF;\r\n"
        "END;");
    q->ParamByName("FORM")->SetAsString(Form);
    q->ParamByName("PREFERENCIA")->SetAsBlob(Utf8ToWin1252(texto));
    auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::GuardaPreferenciaUsuario);
    q->ExecSQL();
    trabalho.Commit();
}

void CarregaPreferencias(const String& Form, TWinControl* Box) {
    // Resolved first so that an invalid form name throws before the query runs.
    const String arquivo = ArquivoPreferencias(Form);
    auto q = NovaConsulta(
        "SELECT P.PREFERENCIA \r\n"
        "  FROM TORVA.PREFERENCIA_USUARIO P \r\n"
        " WHERE P.USERNAME = USER \r\n"
        "   AND P.FORM = :FORM ");
    q->ParamByName("FORM")->SetAsString(Form);
    q->Open();
    const String blob = q->IsEmpty() ? String() : q->Fields()[0]->AsString();
    q.reset();

    // The file is rewritten at each load, even with an empty text, so settings left there by an
    // earlier load are not read back.
    WriteFileBytes(arquivo, blob);
    TIniFile ini(arquivo);
    for (TCustomCheckBox* cb : CaixasDeMarcar(Box)) {
        // The current state is the default, so a box without a saved entry keeps it, and text that
        // TryStrToBool rejects changes nothing either.
        const String atual = cb->Checked() ? "True" : "False";
        bool valor = false;
        if (TryStrToBool(ini.ReadString(cb->Name(), "Checked", atual), valor)) cb->SetChecked(valor);
    }
}

constexpr const char* CamposCategoria[] = {"ATIVA"};
constexpr colunas::TConsulta Categoria{CamposCategoria};

// Tells the user the reason before it returns false, so callers need no message of their own. A
// Sequencial of 0 passes without a query.
bool CategoriaPedidoAtiva(double Sequencial) {
    if (Sequencial == 0) return true;
    auto q = NovaConsulta(
        " Select Ativa \r\n"
        "   from torva_ven.categoria_pedido \r\n"
        "  where sequencial_categoria_pedido = :sequencial_categoria_pedido");
    q->ParamByName("sequencial_categoria_pedido")->SetAsFloat(Sequencial);
    q->Open();
    if (q->IsEmpty()) {
        MessageDlgCaption("Atenção", "Categoria não cadastrada!", mtWarning, mbOK);
        return false;
    }
    if (colunas::Campo<Categoria>(q, "Ativa")->AsInteger() == 0) {
        MessageDlgCaption("Atenção", "Atenção! Esta categoria está desativada!", mtError, mbOK);
        return false;
    }
    return true;
}
