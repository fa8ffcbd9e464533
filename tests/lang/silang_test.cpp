/*
 * Checks how one shared dispatcher drives the texts of several forms, and what happens to texts
 * that have no translation. EditorForm sets the design-time texts first, registers the
 * translations next and binds to the dispatcher last. After that the test changes language only
 * through the dispatcher and reads the results from the components or from GetText. It also covers
 * forms that leave or join while the dispatcher is in use.
 */
#include "lang/siLang.h"

#include <gtest/gtest.h>

#include "ui/Buttons.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

namespace {
// A record editor's translated parts: buttons, a menu item, a radio group and two numbered strings.
struct EditorForm {
    // These are plain pointers and the struct has no destructor: the test frees Form, which owns
    // the other components.
    TForm* Form;
    TSpeedButton *B_Novo, *B_Grava;
    TMenuItem* Sair1;
    TRadioGroup* Tipo;
    TsiLang* siLang;

    explicit EditorForm(TsiLangDispatcher* dispatcher) {
        Form = New<TForm>(nullptr);
        Form->SetName("F_DetailGrid5");
        Form->SetCaption("Pedido");
        B_Novo = New<TSpeedButton>(Form);
        B_Novo->SetName("B_Novo");
        B_Novo->SetCaption("&Novo");
        B_Novo->SetHint("Gravar e inserir um registro");
        B_Grava = New<TSpeedButton>(Form);
        B_Grava->SetName("B_Grava");
        B_Grava->SetCaption("&Grava");
        Sair1 = NewItem(Form, "&Sair", 0, false, true, nullptr, "Sair1");
        Tipo = New<TRadioGroup>(Form);
        Tipo->SetName("Tipo");
        Tipo->Items()->SetText("Guia\r\nCertificado");
        // Selecting the second entry lets the test see that replacing the item texts does not lose
        // the selection.
        Tipo->SetItemIndex(1);
        siLang = New<TsiLang>(Form);
        siLang->SetName("siLang_F_DetailGrid5");
        siLang->AddString("IDS_0",
                          {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
        // The Spanish text is left empty on purpose, to exercise the fallback of GetText to the
        // first text.
        siLang->AddString("IDS_1", {"Dados alterados. Deseja gravar o registro?", "", "Do you save record?"});
        siLang->AddCaption("B_Novo", {"&Novo", "&Nuevo", "&New"});
        siLang->AddHint("B_Novo", {"", "Grabar e insertar", "Save and insert"});
        siLang->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
        // "Self" addresses the form itself rather than a component on it, so language 3 changes
        // the form's caption from "Pedido" to "Order".
        siLang->AddCaption("Self", {"", "Pedido (es)", "Order"});
        siLang->AddProperty("Tipo", "Items", {"", "Guía\r\nCertificado", "Guide\r\nCertificate"});
        // Binding comes last, when the texts are registered, because it also applies the
        // dispatcher's current language to the form.
        siLang->SetLangDispatcher(dispatcher);
    }
};
}  // namespace

TEST(SiLang, SwitchingTheDispatcherReCaptionsEveryBoundForm) {
    TOwned<TsiLangDispatcher> dispatcher = NewOwned<TsiLangDispatcher>(nullptr);
    EditorForm a(dispatcher.get()), b(dispatcher.get());
    EXPECT_EQ(dispatcher->BoundCount(), 2);
    EXPECT_EQ(a.siLang->GetText("IDS_0"), "Deseja excluir registro?");

    dispatcher->SetActiveLanguage(3);
    for (EditorForm* f : {&a, &b}) {
        EXPECT_EQ(f->B_Novo->Caption(), "&New");
        EXPECT_EQ(f->B_Novo->Hint(), "Save and insert");
        EXPECT_EQ(f->B_Grava->Caption(), "&Grava");  // not translated: keeps its Portuguese caption
        EXPECT_EQ(f->Sair1->Caption(), "E&xit");
        EXPECT_EQ(f->Form->Caption(), "Order");
        EXPECT_EQ(f->Tipo->Items()->Get(0), "Guide");
        // Translating Items replaces both lines of the group, yet the index set at design time
        // must still be 1.
        EXPECT_EQ(f->Tipo->ItemIndex(), 1);
        // String ids match without regard to case: "ids_0" finds the entry added as "IDS_0".
        EXPECT_EQ(f->siLang->GetText("ids_0"), "Do you delete record?");
    }

    // The name is matched without regard to case too, while Language() reports it in its own
    // spelling, "Spanish".
    dispatcher->SetLanguage("spanish");
    EXPECT_EQ(a.B_Novo->Caption(), "&Nuevo");
    EXPECT_EQ(a.siLang->GetText("IDS_1"), "Dados alterados. Deseja gravar o registro?");  // no Spanish text
    EXPECT_EQ(dispatcher->Language(), "Spanish");

    // Back to Portuguese: empty Portuguese entries give the design-time texts back.
    dispatcher->SetActiveLanguage(1);
    EXPECT_EQ(a.Form->Caption(), "Pedido");
    EXPECT_EQ(a.B_Novo->Hint(), "Gravar e inserir um registro");
    EXPECT_EQ(a.Tipo->Items()->Get(0), "Guia");

    // Out-of-range languages and unknown names are ignored; unknown ids give "" or the default.
    dispatcher->SetActiveLanguage(7);
    dispatcher->SetLanguage("Klingon");
    // Still 1 after both calls: a number or name that is not known leaves the active language as
    // it was, with no exception.
    EXPECT_EQ(dispatcher->ActiveLanguage(), 1);
    EXPECT_EQ(a.siLang->GetText("IDS_99"), "");
    EXPECT_EQ(a.siLang->GetTextOrDefault("IDS_99", "?"), "?");

    // A freed form leaves the dispatcher; a late-bound form takes the current language.
    b.Form->Free();
    EXPECT_EQ(dispatcher->BoundCount(), 1);
    dispatcher->SetActiveLanguage(3);
    // The form is built with Portuguese captions while language 3 is active, so "&New" can only
    // come from the binding.
    EditorForm c(dispatcher.get());
    EXPECT_EQ(c.B_Novo->Caption(), "&New");
    a.Form->Free();
    c.Form->Free();
}
