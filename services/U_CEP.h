// TF_CEP ("Pesquisa CEP"): postal codes through the postal-code SOAP service (WS_CEP.h). Consulta looks
// one CEP up and brings the host's city and postal-code tables up to date; Pesquisa shows the form to
// search by street, district, city and state.
//
//   TF_CEP* cep = New<TF_CEP>(Application);
//   switch (cep->Consulta("74000-000")) { case 0: ... cep->Dados.Municipio ...; }
//
// Consulta never raises: 0 found, -1 malformed ("99999-999" only) or unknown, 9 the service could not
// be reached or failed (a database error while updating the tables too).
#pragma once

#include "rtl/Component.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/NumEdit.h"
#include "ui/StdCtrls.h"

class TClientDataSet;
class TDataSource;
class TDBGrid;
class TQuery;

struct TDadosCEP {
    Int64 IDCidade = 0;  // id_cidade in torva_fin.cidade
    String CodigoMunicipio;
    String CEP;  // "99999-999"
    String Endereco;
    String UF;
    String Municipio;
    String Bairro;
};

class TF_CEP : public TForm {
    TORVA_CLASS(TF_CEP, TForm)
  public:
    explicit TF_CEP(TComponent* AOwner);

    TEdit* edtMunic = nullptr;
    TEdit* edtUf = nullptr;
    TEdit* edtEnd = nullptr;
    TEdit* edtBairro = nullptr;
    TNumEdit* spnLimite = nullptr;  // "Limitar ao máximo", 30
    TClientDataSet* CDS = nullptr;  // Cep, Endereco, Bairro, Municipio, Uf
    TDataSource* DS = nullptr;
    TDBGrid* Grid = nullptr;
    TButton* B_OK = nullptr;
    TButton* B_Cancela = nullptr;
    TButton* B_Localiza = nullptr;
    TPopupMenu* PopupGrid = nullptr;
    TQuery* Q_Cidade = nullptr;
    TQuery* Q_CEP = nullptr;

    TDadosCEP Dados;

    int Consulta(const String& pCEP);
    int Pesquisa();
    void Inicializa();
    void SincronizaTabelas();

    virtual void B_LocalizaClick(TObject* Sender);
    virtual void B_OKClick(TObject* Sender);
    virtual void B_CancelaClick(TObject* Sender);
};
