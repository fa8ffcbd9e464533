// TF_CertificadoInspecaoAvulsa: the host's standalone certificate form, on which the user types a
// sanitary certificate's or transit guide's data and lists its products by hand. Like the
// certificate form, the host owns, builds, fills and frees it; host and library compile this one
// declaration. The two standalone layouts read it through the address of the host's variable
// (CertificadoAvulsoDe checks the class) and run no SQL of their own.
#pragma once

#include "db/DBTables.h"
#include "print/RDprint.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

class TF_CertificadoInspecaoAvulsa : public TForm {
    TORVA_CLASS(TF_CertificadoInspecaoAvulsa, TForm)
  public:
    explicit TF_CertificadoInspecaoAvulsa(TComponent* AOwner);

    TEdit* Edit1 = nullptr;   // brand (not printed)
    TEdit* Edit2 = nullptr;   // "Consignatário:"
    TEdit* Edit3 = nullptr;   // "Meio de Transporte:"
    TEdit* Edit4 = nullptr;   // "Destino:"
    TEdit* Edit5 = nullptr;   // "Hora de Lacração do veículo:"
    TEdit* Edit6 = nullptr;   // "Nº dop Lacre:"
    TEdit* Edit7 = nullptr;   // "Quantidade de via(s):"
    TEdit* Edit8 = nullptr;   // "Nota Fiscal Nº "
    TEdit* Edit9 = nullptr;   // "Série"
    TEdit* Edit10 = nullptr;  // "Graus"
    TEdit* Edit11 = nullptr;  // the unit after the degrees ("GRAUS")
    TEdit* Edit12 = nullptr;  // "Ponto de Embarque:"
    TEdit* Edit13 = nullptr;  // "Remetente:"
    TEdit* Edit14 = nullptr;  // "Estabelecimento de Origem:"
    TEdit* Edit15 = nullptr;  // "Embarcador:"
    TMemo* Memo1 = nullptr;   // "Observação"
    // The product rows (DESCRICAO, PESO, VOLUME, NATUREZA) and the issuing company (DESCRICAO_CIDADE).
    TQuery* Q_Certificado_Avulsa = nullptr;
    TQuery* Q_Empresa = nullptr;
    TRDprint* RDprint1 = nullptr;

    // Texto with every CR and LF among its first n characters made a blank, n being the length of
    // the text once trimmed of blanks and control characters; the length is unchanged.
    String trocaQuebrasLinhaAvulsa(const String& Texto);
};

// The standalone form the host's variable holds; raises an Exception naming the class when the
// variable is empty or holds a form of another class.
TF_CertificadoInspecaoAvulsa* CertificadoAvulsoDe(TObject** Formulario);

// The standalone transit guide and sanitary certificate (registered by name for the print entries).
void impressao_guia_transito_avulso_harnecorp(TObject** Formulario);
void impressao_certificado_sanitario_avulso_harnecorp(TObject** Formulario);
