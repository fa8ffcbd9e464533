#include "framework/U_FiltroGlobal2.h"

#include <map>

#include "db/DBTables.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/Traducao.h"
#include "oracle/Tokenizer.h"
#include "ui/Dialogs.h"

namespace {

TFiltroGlobal2Criado CriaFiltro(TComponent* Owner) {
    TF_FiltroGlobal2* f = New<TF_FiltroGlobal2>(Owner);
    return {f, f};
}
TRegistroDe<TCriaFiltroGlobal2> registro("TF_FiltroGlobal2", CriaFiltro);

struct TOperador {
    const char* Nome;
    const char* Sql;
};
constexpr TOperador TabelaOperadores[] = {{"CONTENDO", "LIKE"}, {"DENTRO", "IN"},       {"DIFERENTE", "<>"},
                                          {"ENTRE", "BETWEEN"}, {"FINALIZADO", "LIKE"}, {"IGUAL", "="},
                                          {"INICIADO", "LIKE"}, {"MAIOR", ">"},         {"MAIOR IGUAL", ">="},
                                          {"MENOR", "<"},       {"MENOR IGUAL", "<="},  {"NULO", "IS NULL"}};

const TOperador* AchaOperador(const String& Nome) {
    for (const TOperador& o : TabelaOperadores)
        if (Nome == o.Nome) return &o;
    return nullptr;
}

// A criterion the dialog refuses: the message of a failing test.
struct ECriterioRecusado {};

enum class TTipoCampo { Texto, Numero, Data };

TTipoCampo TipoDoCampo(const TField* f) {
    switch (f->DataType()) {
        case ftString:
        case ftWideString:
        case ftFixedChar:
        case ftMemo:
            return TTipoCampo::Texto;
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp:
            return TTipoCampo::Data;
        default:
            return TTipoCampo::Numero;
    }
}

// A number as SQL writes it: an optional sign, digits, an optional point and digits.
bool LeNumero(const String& Texto, double& Valor) {
    const String t = Trim(Texto);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    size_t digitos = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digitos;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digitos;
    }
    if (digitos == 0 || i != t.size()) return false;
    Valor = std::strtod(t.c_str(), nullptr);
    return true;
}

// The items of a "DENTRO" list: numbers, or texts in single quotes (a doubled quote inside).
std::vector<Variant> LeLista(const String& Texto) {
    std::vector<Variant> itens;
    const String t = Trim(Texto);
    size_t i = 0;
    auto pulaBrancos = [&] {
        while (i < t.size() && static_cast<unsigned char>(t[i]) <= ' ') ++i;
    };
    pulaBrancos();
    if (i == t.size()) throw ECriterioRecusado{};
    while (true) {
        pulaBrancos();
        if (i < t.size() && t[i] == '\'') {
            String s;
            ++i;
            while (true) {
                if (i >= t.size()) throw ECriterioRecusado{};
                if (t[i] == '\'') {
                    if (i + 1 < t.size() && t[i + 1] == '\'') {
                        s += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += t[i++];
            }
            itens.emplace_back(s);
        } else {
            const size_t fim = t.find(',', i);
            const String n = t.substr(i, fim == String::npos ? String::npos : fim - i);
            double v = 0;
            if (!LeNumero(n, v)) throw ECriterioRecusado{};
            itens.emplace_back(v);
            i = fim == String::npos ? t.size() : fim;
        }
        pulaBrancos();
        if (i == t.size()) break;
        if (t[i] != ',') throw ECriterioRecusado{};
        ++i;
    }
    return itens;
}

// The last line of Lines holding Texto, or -1.
int UltimaLinha(const std::vector<String>& Linhas, const char* Texto) {
    for (int i = static_cast<int>(Linhas.size()) - 1; i >= 0; --i)
        if (Pos(Texto, Linhas[static_cast<size_t>(i)]) > 0) return i;
    return -1;
}

// Whether the statement already filters at its outermost level: a WHERE outside parentheses after
// the last FROM outside parentheses (strings, quoted names and comments read as the engine reads
// them). The criteria are then joined to that condition with AND instead of opening a WHERE.
bool JaFiltra(const std::vector<String>& Linhas) {
    String texto;
    for (const String& l : Linhas) texto += l + "\n";
    std::vector<ora::Token> tokens;
    try {
        tokens = ora::Tokenize(texto);
    } catch (const Exception&) {
        return false;  // a text the server cannot read fails the test anyway
    }
    int nivel = 0;
    bool where = false;
    for (const ora::Token& t : tokens) {
        if (t.Is("("))
            ++nivel;
        else if (t.Is(")"))
            --nivel;
        else if (nivel == 0 && t.Is("FROM"))
            where = false;
        else if (nivel == 0 && t.Is("WHERE"))
            where = true;
    }
    return where;
}

struct TParametro {
    String Nome;
    Variant Valor;
    TTipoCampo Tipo;
};

void DataInvalida() {
    MessageDlg("Data Inválida!\n\rFormato válido : DD/MM/AAAA", mtError, {mbOK}, 0);
    Abort();
}

}  // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent* AOwner) : TFilter(AOwner) {
    SetName("F_FiltroGlobal2");
    SetCaption("Filtro");

    Upd_Criterio = NewNamed<TUpdateSQL>(this, "Upd_Criterio");
    Upd_Criterio->ModifySQL().Add("/* inserido para permitir alterar */");
    Upd_Criterio->InsertSQL().Add("/* inserido para permitir inserir */");
    Upd_Criterio->DeleteSQL().Add("/* inserido para permitir excluir */");
    Q_Criterio = NewNamed<TQuery>(this, "Q_Criterio");
    Q_Criterio->SetDatabaseName("Data_base");
    Q_Criterio->SetCachedUpdates(true);
    Q_Criterio->SetUpdateObject(Upd_Criterio);
    for (const char* linha : {"select  rpad(' ',2) conector, ", "           rpad(' ',30) campo,",
                              "           rpad(' ',15) operador,", "           rpad(' ',40) valor1,",
                              "           rpad(' ',40) valor2", "    from dual", "where 1 = 0"})
        Q_Criterio->SQL().Add(linha);
    Q_Criterio->AfterInsert = [this](TDataSet* d) { Q_CriterioAfterInsert(d); };
    Q_Criterio->AfterOpen = [this](TDataSet*) {
        if (TField* f = Q_Criterio->FindField("OPERADOR"); f != nullptr)
            f->OnChange = [this](TField* s) { OperadorChange(s); };
    };
    Q_Criterio->AfterScroll = [this](TDataSet*) { AjustaValores(); };
    DsQ_Criterio = NewNamed<TDataSource>(this, "DsQ_Criterio");
    DsQ_Criterio->SetDataSet(Q_Criterio);
    QryTeste = NewNamed<TQuery>(this, "QryTeste");
    QryTeste->SetDatabaseName(NomeBancoDados);

    Panel1 = NewControl<TPanel>(this, this, "Panel1", {.Caption = "", .Align = alTop});
    Label1 = NewControl<TLabel>(this, Panel1, "Label1", {.Caption = "Critério de Seleção"});
    Label2 = NewControl<TLabel>(this, Panel1, "Label2", {.Caption = "Campo"});
    Label3 = NewControl<TLabel>(this, Panel1, "Label3", {.Caption = "Operador"});
    Label4 = NewControl<TLabel>(this, Panel1, "Label4", {.Caption = "Valor"});
    DBNavigator1 = NewControl<TDBNavigator>(this, Panel1, "DBNavigator1", {});
    DBNavigator1->SetDataSource(DsQ_Criterio);
    DBNavigator1->VisibleButtons = (1u << nbInsert) | (1u << nbDelete);

    DBComboBox3 = NewControl<TDBComboBox>(this, this, "DBComboBox3", {.TabOrder = 0});
    DBComboBox3->SetDataSource(DsQ_Criterio);
    DBComboBox3->SetDataField("CONECTOR");
    DBComboBox3->SetStyle(csDropDownList);
    DBComboBox3->Items()->Add("E");
    DBComboBox3->Items()->Add("OU");
    DBComboBox1 = NewControl<TDBComboBox>(this, this, "DBComboBox1", {.TabOrder = 1});
    DBComboBox1->SetDataSource(DsQ_Criterio);
    DBComboBox1->SetDataField("CAMPO");
    DBComboBox1->SetStyle(csDropDownList);
    DBComboBox2 = NewControl<TDBComboBox>(this, this, "DBComboBox2", {.TabOrder = 2});
    DBComboBox2->SetDataSource(DsQ_Criterio);
    DBComboBox2->SetDataField("OPERADOR");
    DBComboBox2->SetStyle(csDropDownList);
    for (const TOperador& o : TabelaOperadores) DBComboBox2->Items()->Add(o.Nome);
    // a chosen operator is written at once, so that the values follow it
    DBComboBox2->OnChange = [this](TObject*) {
        if (Q_Criterio->State() == dsEdit || Q_Criterio->State() == dsInsert) Q_Criterio->UpdateRecord();
    };
    DBEdit1 = NewControl<TDBEdit>(this, this, "DBEdit1", {.TabOrder = 3});
    DBEdit1->SetDataSource(DsQ_Criterio);
    DBEdit1->SetDataField("VALOR1");
    DBEdit2 = NewControl<TDBEdit>(this, this, "DBEdit2", {.TabOrder = 4});
    DBEdit2->SetDataSource(DsQ_Criterio);
    DBEdit2->SetDataField("VALOR2");
    DBCtrlGrid1 = NewControl<TDBGrid>(this, this, "DBCtrlGrid1", {.Align = alClient, .TabOrder = 5});
    DBCtrlGrid1->SetDataSource(DsQ_Criterio);
    DBCtrlGrid1->SetReadOnly(true);

    AdicionaTextos(siLang_Filter,
                   {{"IDS_0", "Erro no Critério de Seleção!", "¡Error en el criterio de selección!",
                     "Error in the selection criteria!"}});
    AdicionaLegendas(siLang_Filter,
                     {{"F_FiltroGlobal2", "Filtro", "Filtro", "Filter"},
                      {"Label1", "Critério de Seleção", "Criterio de Selección", "Selection Criteria"},
                      {"Label2", "Campo", "Campo", "Field"},
                      {"Label3", "Operador", "Operador", "Operator"},
                      {"Label4", "Valor", "Valor", "Value"}});
}

const std::vector<String>& TF_FiltroGlobal2::Operadores() {
    static const std::vector<String> lista = [] {
        std::vector<String> l;
        for (const TOperador& o : TabelaOperadores) l.emplace_back(o.Nome);
        return l;
    }();
    return lista;
}

TDataSet* TF_FiltroGlobal2::Criterios() {
    if (!Q_Criterio->Active()) Q_Criterio->Open();
    return Q_Criterio;
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(TDataSet*) {
    Q_Criterio->FieldByName("CONECTOR")->SetAsString("E");
    Q_Criterio->FieldByName("OPERADOR")->SetAsString("IGUAL");
    if (DBComboBox1->ItemIndex() < 0) Q_Criterio->FieldByName("CAMPO")->SetAsString(CampoDefault);
    AjustaValores();
}

void TF_FiltroGlobal2::OperadorChange(TField* Sender) {
    const String op = Trim(Sender->AsString());
    if (op == "NULO") {
        Q_Criterio->FieldByName("VALOR1")->Clear();
        Q_Criterio->FieldByName("VALOR2")->Clear();
    } else if (op != "ENTRE") {
        Q_Criterio->FieldByName("VALOR2")->Clear();
    }
    AjustaValores();
}

void TF_FiltroGlobal2::AjustaValores() {
    TField* f = Q_Criterio->FindField("OPERADOR");
    const String op = f == nullptr ? String() : Trim(f->AsString());
    DBEdit1->SetReadOnly(op == "NULO");
    DBEdit1->SetCursor(op == "NULO" ? crNo : crDefault);
    DBEdit2->SetReadOnly(op != "ENTRE");
}

void TF_FiltroGlobal2::B_OKClick(TObject* Sender) {
    if (Q_Criterio->State() == dsEdit || Q_Criterio->State() == dsInsert) Q_Criterio->Post();
    SetModalResult(mrOk);
}

void TF_FiltroGlobal2::B_CancelaClick(TObject* Sender) {
    SetModalResult(mrCancel);
}

void TF_FiltroGlobal2::Filtro(TQuery* MTable) {
    // the main query's fields and parameter values
    DBComboBox1->Items()->Clear();
    std::map<String, TTipoCampo> campos;  // by upper-case name
    for (int i = 0; i < MTable->FieldCount(); ++i) {
        TField* f = MTable->Fields()[i];
        DBComboBox1->Items()->Add(f->FieldName());
        campos[AnsiUpperCase(f->FieldName())] = TipoDoCampo(f);
    }
    CampoDefault = MTable->FieldCount() > 0 ? MTable->Fields()[0]->FieldName() : String();
    std::vector<std::pair<String, Variant>> parametros;
    for (int i = 0; i < MTable->Params().Count(); ++i)
        parametros.emplace_back(MTable->Params()[i]->Name(), MTable->Params()[i]->Value());
    for (const auto& p : parametros) ParametersValues.push_back(p.second);
    TFinally limpa([this] { ParametersValues.clear(); });

    // the working copy; the dialog
    std::vector<String> copia;
    for (int i = 0; i < MTable->SQL().Count(); ++i) copia.push_back(MTable->SQL().Get(i));
    std::vector<String> orderBy;
    Criterios()->First();
    AjustaValores();
    OK = false;
    if (ShowModal() != mrOk) return;

    // the ORDER BY part aside, the previous criteria out
    const int marcaOrderBy = UltimaLinha(copia, MarcadorOrderBy);
    if (marcaOrderBy >= 0) {
        orderBy.assign(copia.begin() + marcaOrderBy, copia.end());
        copia.resize(static_cast<size_t>(marcaOrderBy));
    }
    const int marcaWhere = UltimaLinha(copia, MarcadorWhere);
    if (marcaWhere >= 0) copia.resize(static_cast<size_t>(marcaWhere));
    const bool jaFiltra = JaFiltra(copia);

    // one line per criterion, its values as parameters
    std::vector<TParametro> valores;
    bool recusado = false;
    bool criterios = false;
    auto novoParametro = [&](const Variant& v, TTipoCampo tipo) {
        const String nome = "FILTRO_" + IntToStr(static_cast<Int64>(valores.size() + 1));
        valores.push_back({nome, v, tipo});
        return ":" + nome;
    };
    try {
        TDataSet* q = Criterios();
        q->DisableControls();
        TFinally volta([q] { q->EnableControls(); });
        bool primeiro = true;
        for (q->First(); !q->Eof(); q->Next()) {
            const String conector = Trim(q->FieldByName("CONECTOR")->AsString());
            const String campo = Trim(q->FieldByName("CAMPO")->AsString());
            const String operador = Trim(q->FieldByName("OPERADOR")->AsString());
            const String valor1 = Trim(q->FieldByName("VALOR1")->AsString());
            const String valor2 = Trim(q->FieldByName("VALOR2")->AsString());
            const TOperador* op = AchaOperador(operador);
            const auto tipo = campos.find(AnsiUpperCase(campo));
            if (op == nullptr || tipo == campos.end()) throw ECriterioRecusado{};
            String sqlConector;
            if (!primeiro) {
                if (conector == "E")
                    sqlConector = "AND";
                else if (conector == "OU")
                    sqlConector = "OR";
                else
                    throw ECriterioRecusado{};
            }
            // a value of the field's type
            auto valor = [&](const String& texto) -> String {
                String t = texto;
                if (operador == "CONTENDO") t = "%" + t + "%";
                if (operador == "INICIADO") t = t + "%";
                if (operador == "FINALIZADO") t = "%" + t;
                switch (tipo->second) {
                    case TTipoCampo::Texto:
                        return novoParametro(t, TTipoCampo::Texto);
                    case TTipoCampo::Data: {
                        TDateTime d;
                        if (!TryStrToDate(texto, d)) DataInvalida();
                        return novoParametro(Variant(d), TTipoCampo::Data);
                    }
                    case TTipoCampo::Numero: {
                        double n = 0;
                        if (!LeNumero(t, n)) throw ECriterioRecusado{};
                        return novoParametro(n, TTipoCampo::Numero);
                    }
                }
                return {};
            };
            String parte;
            if (operador == "NULO") {
                parte = "";
            } else if (operador == "DENTRO") {
                parte = "(";
                const std::vector<Variant> itens = LeLista(valor1);
                for (size_t i = 0; i < itens.size(); ++i) {
                    const bool texto = itens[i].VarType() == varString;
                    parte += (i ? ", " : "") +
                             novoParametro(itens[i], texto ? TTipoCampo::Texto : TTipoCampo::Numero);
                }
                parte += ")";
            } else if (operador == "ENTRE") {
                parte = valor(valor1);
                parte += " AND " + valor(valor2);
            } else {
                parte = valor(valor1);
            }
            if (primeiro) {
                copia.emplace_back(MarcadorWhere);
                copia.emplace_back(jaFiltra ? "AND (" : "WHERE ");
            }
            copia.push_back(sqlConector + "  " + AnsiQuotedStr(campo, '"') + " " + op->Sql + " " + parte);
            primeiro = false;
        }
        // the criteria as one condition beside the statement's own
        if (jaFiltra && !primeiro) copia.emplace_back(")");
        criterios = !primeiro;
    } catch (const ECriterioRecusado&) {
        recusado = true;
    }

    auto defineParametros = [&](TQuery* alvo) {
        for (const auto& [nome, v] : parametros)
            if (TParam* p = alvo->Params().FindParam(nome); p != nullptr) p->SetValue(v);
        for (const TParametro& p : valores) {
            TParam* param = alvo->ParamByName(p.Nome);
            switch (p.Tipo) {
                case TTipoCampo::Texto:
                    param->SetAsString(p.Valor.AsString());
                    break;
                case TTipoCampo::Numero:
                    param->SetAsFloat(p.Valor.AsFloat());
                    break;
                case TTipoCampo::Data:
                    param->SetAsDateTime(p.Valor.AsDateTime());
                    break;
            }
        }
    };

    // the test, fetching nothing
    if (!recusado) {
        try {
            QryTeste->Close();
            QryTeste->SQL().Clear();
            for (const String& l : copia) QryTeste->SQL().Add(l);
            QryTeste->SQL().Add(criterios || jaFiltra ? "AND 1 = 0" : "WHERE 1 = 0");
            defineParametros(QryTeste);
            QryTeste->Open();
            QryTeste->Close();
        } catch (const EAbort&) {
            throw;
        } catch (const Exception&) {
            QryTeste->Close();
            recusado = true;
        }
    }
    if (recusado) {
        MessageDlg(TextoTraduzido(siLang_Filter, "IDS_0"), mtError, {mbOK}, 0);
        return;
    }

    // the main query with the new statement
    MTable->Close();
    MTable->SQL().BeginUpdate();
    {
        TFinally fim([MTable] { MTable->SQL().EndUpdate(); });
        MTable->SQL().Clear();
        for (const String& l : copia) MTable->SQL().Add(l);
        for (const String& l : orderBy) MTable->SQL().Add(l);
    }
    defineParametros(MTable);
    MTable->Open();
    OK = true;
}
