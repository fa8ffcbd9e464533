// TF_CertificadoInspecao: the host's certificate form, as the print layouts see it. The host owns,
// creates, fills and frees it; the library never creates one. Host and library compile this one
// declaration: the members the layouts read, in declaration order, then the form's state members.
// The layouts receive the address of the host's variable that holds the form and read through it
// at every access (CertificadoDe checks the class).
//
// The constructor makes the components with their names and nothing else; the host sets their
// design values, SQL and data links.
#pragma once

#include "db/DBTables.h"
#include "print/RDprint.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Forms.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"
#include "ui/cxEdits.h"

class TF_CertificadoInspecao : public TForm {
    TORVA_CLASS(TF_CertificadoInspecao, TForm)
  public:
    explicit TF_CertificadoInspecao(TComponent* AOwner);

    TQuery* Q_Empresa = nullptr;
    TRDprint* RDprint1 = nullptr;
    TQuery* Q_RelatorioFrig = nullptr;
    TDBGrid* DBGrid2 = nullptr;
    TQuery* Q_Pedidos = nullptr;
    TQuery* Q_Verifica_Imprime_Dados = nullptr;
    TQuery* Q_SIF = nullptr;
    TRDprint* RDprint2 = nullptr;
    TRadioGroup* AdrockRadioGroup1 = nullptr;
    TEdit* edSerie = nullptr;
    TEdit* edGrau2 = nullptr;
    TNumEdit* edVias = nullptr;
    TEdit* edGrau1 = nullptr;
    TEdit* edit_notas = nullptr;
    TEdit* edit_consignatario = nullptr;
    TEdit* edit_destino = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TcxTimeEdit* AdrockDateTimeEdit3 = nullptr;
    TEdit* edtPontoEmbarque = nullptr;
    TEdit* edtMarca = nullptr;
    TEdit* edtEstabelecimentoOrigem = nullptr;
    TEdit* edtRemetente = nullptr;
    TEdit* edtEmbarcador = nullptr;
    TCheckBox* CheckBox2 = nullptr;
    TEdit* EdtSIF = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    TMemo* Memo1 = nullptr;
    TEdit* edObsGeral = nullptr;
    TEdit* edit_embarcador = nullptr;
    TEdit* edit_remetente = nullptr;
    TcxDateEdit* edit_data_emissao = nullptr;

    std::int32_t deslocamentoColuna = 0;
    bool imprimeDiversos = false;
    bool diversosVerificado = false;
    String primeiroConsignatario;
    String consignatarioAtual;
    String primeiroDestino;
    String destinoAtual;
    double totalQuantidadeRodape = 0;
    double totalPesoRodape = 0;
    String ultimoConsignatario;
    String ultimoDestino;
    double totalQuantidade = 0;
    double totalPeso = 0;
    std::int32_t numeroDocumento = 0;
    std::int32_t quantidadeRegistros = 0;
    std::int32_t opcaoLayout = 0;

    // Takes the DIVERSOS decision once (see the .cpp); keeps the current consignee and destination.
    void verificaDiversos();
    // Texto with every CR and LF among its first n characters made a blank, n being the length of
    // the text once trimmed; not trimmed itself.
    String trocaQuebrasLinha(const String& Texto);
};

// The certificate form the host's variable holds; raises an Exception naming the class when the
// variable is empty or holds a form of another class.
TF_CertificadoInspecao* CertificadoDe(TObject** Formulario);
