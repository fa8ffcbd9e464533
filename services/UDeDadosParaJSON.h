// The map between the host's column names of boleto data and the field names (and JSON types) of a
// billing service's JSON interface (PlugBoleto). Five lists, built when the library loads and freed
// when it unloads; nothing in the library reads them yet.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "rtl/SysUtils.h"

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
  public:
    TDeDadosParaJSON(const String& ANomeColunaDataSet, const String& ANomeColunaAPI,
                     TJSONTipoCampo ATipoDoCampoJSon)
        : nomeColunaDataSet_(ANomeColunaDataSet), nomeColunaAPI_(ANomeColunaAPI), tipo_(ATipoDoCampoJSon) {}
    const String& NomeColunaDataSet() const { return nomeColunaDataSet_; }
    const String& NomeColunaAPI() const { return nomeColunaAPI_; }
    TJSONTipoCampo TipoDoCampoJSON() const { return tipo_; }
    void SetNomeColunaDataSet(const String& v) { nomeColunaDataSet_ = v; }
    void SetNomeColunaAPI(const String& v) { nomeColunaAPI_ = v; }
    void SetTipoDoCampoJSON(TJSONTipoCampo v) { tipo_ = v; }

  private:
    String nomeColunaDataSet_;
    String nomeColunaAPI_;
    TJSONTipoCampo tipo_;
};

// A list of text keys, each with one owned entry; keys may repeat (several entries have an empty key).
using TListaDeDadosParaJSON = std::vector<std::pair<String, std::unique_ptr<TDeDadosParaJSON>>>;

// The five lists while the library is loaded (null before the unit's start-up and after its end).
extern TListaDeDadosParaJSON* ListaTituloSacado;   // 59 entries keyed by their dataset column
extern TListaDeDadosParaJSON* ListaTipoImpressao;  // 1 entry
extern TListaDeDadosParaJSON* ListaCedente;        // 11 entries keyed by API field
extern TListaDeDadosParaJSON* ListaConta;          // 10 entries keyed by API field
extern TListaDeDadosParaJSON* ListaConvenio;       // 15 entries keyed by API field

// The unit's start-up and end (run at load and unload; safe to call again).
void InicializaDeDadosParaJSON();
void FinalizaDeDadosParaJSON();
