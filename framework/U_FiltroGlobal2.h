// TF_FiltroGlobal2: the criteria filter of the browse forms. The user lists criteria (connector,
// field, operator, one or two values) in Q_Criterio; on OK the dialog rewrites the WHERE part of the
// caller's query between the SQL markers "/* Clausula WHERE */" and "/* Clausula ORDER BY */", tests
// the new statement (with "AND 1 = 0", nothing fetched) and reopens the query with it. The ORDER BY
// part and the query's own parameter values are kept.
//
// The statement keeps one line per criterion:
//   /* Clausula WHERE */
//   WHERE
//     "NOME" LIKE :FILTRO_1
//   AND  "VALOR" BETWEEN :FILTRO_2 AND :FILTRO_3
//   OR  "CODIGO" IN (:FILTRO_4, :FILTRO_5)
// Every typed value is a parameter typed by its field (text, number or date, read as dd/mm/yyyy),
// never part of the text; "DENTRO" takes a comma-separated list of numbers or quoted texts, one
// parameter each. Only the query's own field names and the listed operators are accepted.
// Anything refused, and a statement the server refuses, shows "Erro no Critério de Seleção!" and
// leaves the query as it was; a date that cannot be read shows "Data Inválida!" and stops silently.
#pragma once

#include <vector>

#include "framework/C_EntryGrid5.h"
#include "framework/C_Filter.h"
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/StdCtrls.h"

class TQuery;
class TUpdateSQL;
class TDataSource;

class TF_FiltroGlobal2 : public TFilter, public IFiltroGlobal2 {
    TORVA_CLASS(TF_FiltroGlobal2, TFilter)
  public:
    explicit TF_FiltroGlobal2(TComponent* AOwner);

    TQuery* Q_Criterio = nullptr;
    TUpdateSQL* Upd_Criterio = nullptr;
    TDataSource* DsQ_Criterio = nullptr;
    TQuery* QryTeste = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;  // "Critério de Seleção"
    TLabel* Label2 = nullptr;  // "Campo"
    TLabel* Label3 = nullptr;  // "Operador"
    TLabel* Label4 = nullptr;  // "Valor"
    TDBNavigator* DBNavigator1 = nullptr;
    TDBGrid* DBCtrlGrid1 = nullptr;      // one row per criterion; the editors below act on the current one
    TDBComboBox* DBComboBox3 = nullptr;  // connector
    TDBComboBox* DBComboBox1 = nullptr;  // field
    TDBComboBox* DBComboBox2 = nullptr;  // operator
    TDBEdit* DBEdit1 = nullptr;
    TDBEdit* DBEdit2 = nullptr;

    bool OK = false;
    String CampoDefault;
    std::vector<Variant> ParametersValues;

    // Runs the dialog on MTable and applies the criteria on OK.
    void Filtro(TQuery* MTable) override;
    TDataSet* Criterios() override;
    bool Aplicado() const override { return OK; }

    void B_OKClick(TObject* Sender) override;
    void B_CancelaClick(TObject* Sender) override;
    virtual void Q_CriterioAfterInsert(TDataSet* DataSet);
    virtual void OperadorChange(TField* Sender);

    // The operators offered, in order.
    static const std::vector<String>& Operadores();

  private:
    void AjustaValores();
};
