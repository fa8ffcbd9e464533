/*
 * Builds the certificate form's components and settles whether a document counts as DIVERSOS. The
 * layouts get the form through CertificadoDe, then read its fields and call its methods.
 * verificaDiversos works on state kept in the form: the first and last values, the row count and
 * the flag that marks the decision as taken. This code sets neither quantidadeRegistros nor the
 * ultimo values and does not clear the flag, so all of them must be right before the call.
 */
#include "printing/U_CertificadoInspecao.h"

#include "framework/Rotinas_BD.h"
#include "printing/CamposDoCertificado.h"
#include "printing/U_ImpressaoComum.h"
#include "rtl/SysUtils.h"

namespace {

// Passes the form to the component's constructor, and makes it the parent only when T derives from
// TControl. The test is made at compile time, so a type without SetParent can be built here too.
template <class T>
T* Componente(TF_CertificadoInspecao* form, const char* name) {
    T* c = New<T>(form);
    c->SetName(name);
    if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(form);
    return c;
}

}  // namespace

TF_CertificadoInspecao::TF_CertificadoInspecao(TComponent* AOwner) : TForm(AOwner) {
    SetName("F_CertificadoInspecao");
    Q_Empresa = Componente<TQuery>(this, "Q_Empresa");
    RDprint1 = Componente<TRDprint>(this, "RDprint1");
    Q_RelatorioFrig = Componente<TQuery>(this, "Q_RelatorioFrig");
    DBGrid2 = Componente<TDBGrid>(this, "DBGrid2");
    Q_Pedidos = Componente<TQuery>(this, "Q_Pedidos");
    Q_Verifica_Imprime_Dados = Componente<TQuery>(this, "Q_Verifica_Imprime_Dados");
    Q_SIF = Componente<TQuery>(this, "Q_SIF");
    RDprint2 = Componente<TRDprint>(this, "RDprint2");
    AdrockRadioGroup1 = Componente<TRadioGroup>(this, "AdrockRadioGroup1");
    edSerie = Componente<TEdit>(this, "edSerie");
    edGrau2 = Componente<TEdit>(this, "edGrau2");
    edVias = Componente<TNumEdit>(this, "edVias");
    edGrau1 = Componente<TEdit>(this, "edGrau1");
    edit_notas = Componente<TEdit>(this, "edit_notas");
    edit_consignatario = Componente<TEdit>(this, "edit_consignatario");
    edit_destino = Componente<TEdit>(this, "edit_destino");
    CheckBox1 = Componente<TCheckBox>(this, "CheckBox1");
    AdrockDateTimeEdit3 = Componente<TcxTimeEdit>(this, "AdrockDateTimeEdit3");
    edtPontoEmbarque = Componente<TEdit>(this, "edtPontoEmbarque");
    edtMarca = Componente<TEdit>(this, "edtMarca");
    edtEstabelecimentoOrigem = Componente<TEdit>(this, "edtEstabelecimentoOrigem");
    edtRemetente = Componente<TEdit>(this, "edtRemetente");
    edtEmbarcador = Componente<TEdit>(this, "edtEmbarcador");
    CheckBox2 = Componente<TCheckBox>(this, "CheckBox2");
    EdtSIF = Componente<TEdit>(this, "EdtSIF");
    DBMemo1 = Componente<TDBMemo>(this, "DBMemo1");
    Memo1 = Componente<TMemo>(this, "Memo1");
    edObsGeral = Componente<TEdit>(this, "edObsGeral");
    edit_embarcador = Componente<TEdit>(this, "edit_embarcador");
    edit_remetente = Componente<TEdit>(this, "edit_remetente");
    edit_data_emissao = Componente<TcxDateEdit>(this, "edit_data_emissao");
}

// The decision is taken once, at the first call (after the first printed row, against the row that
// follows it): DIVERSOS when both the consignee and the destination differ from the first ones and
// the document has at least two rows. Under the METODO_C billing method the first values are those
// of the last row the previous document printed.
void TF_CertificadoInspecao::verificaDiversos() {
    // Runs ahead of the early return, so under METODO_C the first values are overwritten at each
    // call, even after the decision stands.
    if (VarToStr(LeConfiguracao("calculo_faturamento")) == "METODO_C") {
        primeiroConsignatario = ultimoConsignatario;
        primeiroDestino = ultimoDestino;
    }
    // Both are read from the row the query stands on, so the query must already be on the wanted
    // row.
    consignatarioAtual =
        colunas::Campo<campos_certificado::Relatorio>(Q_RelatorioFrig, "CONSIGNATARIO")->AsString();
    destinoAtual = colunas::Campo<campos_certificado::Relatorio>(Q_RelatorioFrig, "DESTINO")->AsString();
    if (diversosVerificado) return;
    // Both names must differ: first A and X, current B and X, with 3 rows gives false, because the
    // destination is the same.
    imprimeDiversos = primeiroConsignatario != consignatarioAtual && primeiroDestino != destinoAtual &&
                      quantidadeRegistros >= 2;
    diversosVerificado = true;
}

String TF_CertificadoInspecao::trocaQuebrasLinha(const String& Texto) {
    return TrocaQuebrasLinha(Texto);
}

TF_CertificadoInspecao* CertificadoDe(TObject** Formulario) {
    return FormularioDe<TF_CertificadoInspecao>(Formulario, "TF_CertificadoInspecao");
}
