#include "framework/U_FiltroGlobal2.h"

#include <map>

#include "db/DBTables.h"
#include "framework/Colunas.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/Rotinas_BD.h"
#include "framework/Traducao.h"
#include "oracle/Tokenizer.h"
#include "ui/Dialogs.h"

namespace {

// The criteria the user types, one row each (Q_Criterio's fields).
constexpr const char* CamposCriterio[] = {"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"};
constexpr colunas::TConsulta Criterio{CamposCriterio};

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
bool TemWhereExterno(const std::vector<String>& Linhas) {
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

// The filter's statement as it is assembled: the main query's lines without its ORDER BY part and
// its earlier criteria, then one line a criterion, each value a parameter of the field's type.
struct TMontagem {
    std::map<String, TTipoCampo> Campos;                 // the main query's fields, by upper-case name
    std::vector<std::pair<String, Variant>> Parametros;  // the main query's own parameters
    std::vector<String> Linhas;
    std::vector<String> OrderBy;
    std::vector<TParametro> Valores;
    bool JaFiltra = false;
    bool Criterios = false;

    String NovoParametro(const Variant& v, TTipoCampo Tipo) {
        const String nome = "FILTRO_" + IntToStr(static_cast<Int64>(Valores.size() + 1));
        Valores.push_back({nome, v, Tipo});
        return ":" + nome;
    }

    // The ORDER BY part aside, the previous criteria out.
    void SeparaOrderBy() {
        const int marcaOrderBy = UltimaLinha(Linhas, MarcadorOrderBy);
        if (marcaOrderBy >= 0) {
            OrderBy.assign(Linhas.begin() + marcaOrderBy, Linhas.end());
            Linhas.resize(static_cast<size_t>(marcaOrderBy));
        }
        const int marcaWhere = UltimaLinha(Linhas, MarcadorWhere);
        if (marcaWhere >= 0) Linhas.resize(static_cast<size_t>(marcaWhere));
        JaFiltra = TemWhereExterno(Linhas);
    }

    // A typed value of the field's type, the operator's wildcards around a text.
    String Valor(const String& Texto, const String& Operador, TTipoCampo Tipo) {
        String t = Texto;
        if (Operador == "CONTENDO") t = "%" + t + "%";
        if (Operador == "INICIADO") t = t + "%";
        if (Operador == "FINALIZADO") t = "%" + t;
        switch (Tipo) {
            case TTipoCampo::Texto:
                return NovoParametro(t, TTipoCampo::Texto);
            case TTipoCampo::Data: {
                TDateTime d;
                if (!TryStrToDate(Texto, d)) DataInvalida();
                return NovoParametro(Variant(d), TTipoCampo::Data);
            }
            case TTipoCampo::Numero: {
                double n = 0;
                if (!LeNumero(t, n)) throw ECriterioRecusado{};
                return NovoParametro(n, TTipoCampo::Numero);
            }
        }
        return {};
    }

    // What follows the operator: nothing, a list, a range or one value.
    String Operando(const String& Operador, const String& Valor1, const String& Valor2, TTipoCampo Tipo) {
        if (Operador == "NULO") return "";
        if (Operador == "DENTRO") {
            String parte = "(";
            const std::vector<Variant> itens = LeLista(Valor1);
            for (size_t i = 0; i < itens.size(); ++i) {
                const bool texto = itens[i].VarType() == varString;
                parte +=
                    (i ? ", " : "") + NovoParametro(itens[i], texto ? TTipoCampo::Texto : TTipoCampo::Numero);
            }
            return parte + ")";
        }
        if (Operador == "ENTRE") {
            const String de = Valor(Valor1, Operador, Tipo);  // the parameters in the order they are read
            return de + " AND " + Valor(Valor2, Operador, Tipo);
        }
        return Valor(Valor1, Operador, Tipo);
    }

    // One line a criterion; ECriterioRecusado for a criterion the statement cannot take.
    void AdicionaCriterios(TDataSet* q) {
        q->DisableControls();
        TFinally volta([q] { q->EnableControls(); });
        bool primeiro = true;
        for (q->First(); !q->Eof(); q->Next()) {
            const String conector = Trim(colunas::Campo<Criterio>(q, "CONECTOR")->AsString());
            const String campo = Trim(colunas::Campo<Criterio>(q, "CAMPO")->AsString());
            const String operador = Trim(colunas::Campo<Criterio>(q, "OPERADOR")->AsString());
            const TOperador* op = AchaOperador(operador);
            const auto tipo = Campos.find(AnsiUpperCase(campo));
            if (op == nullptr || tipo == Campos.end()) throw ECriterioRecusado{};
            String sqlConector;
            if (!primeiro) {
                if (conector == "E")
                    sqlConector = "AND";
                else if (conector == "OU")
                    sqlConector = "OR";
                else
                    throw ECriterioRecusado{};
            }
            const String parte =
                Operando(operador, Trim(colunas::Campo<Criterio>(q, "VALOR1")->AsString()),
                         Trim(colunas::Campo<Criterio>(q, "VALOR2")->AsString()), tipo->second);
            if (primeiro) {
                Linhas.emplace_back(MarcadorWhere);
                Linhas.emplace_back(JaFiltra ? "AND (" : "WHERE ");
            }
            Linhas.push_back(sqlConector + "  " + AnsiQuotedStr(campo, '"') + " " + op->Sql + " " + parte);
            primeiro = false;
        }
        // the criteria as one condition beside the statement's own
        if (JaFiltra && !primeiro) Linhas.emplace_back(")");
        Criterios = !primeiro;
    }

    void DefineParametros(TQuery* Alvo) const {
        for (const auto& [nome, v] : Parametros)
            if (TParam* p = Alvo->Params().FindParam(nome); p != nullptr) p->SetValue(v);
        for (const TParametro& p : Valores) {
            TParam* param = Alvo->ParamByName(p.Nome);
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
    }

    // The statement tried on the server, fetching nothing: false when the server refuses it.
    bool Testa(TQuery* Teste) const {
        try {
            Teste->Close();
            Teste->SQL().Clear();
            for (const String& l : Linhas) Teste->SQL().Add(l);
            Teste->SQL().Add(Criterios || JaFiltra ? "AND 1 = 0" : "WHERE 1 = 0");
            DefineParametros(Teste);
            Teste->Open();
            Teste->Close();
            return true;
        } catch (const EAbort&) {
            throw;
        } catch (const Exception&) {
            Teste->Close();
            return false;
        }
    }

    // The main query opened with the new statement.
    void Aplica(TQuery* MTable) const {
        MTable->Close();
        MTable->SQL().BeginUpdate();
        {
            TFinally fim([MTable] { MTable->SQL().EndUpdate(); });
            MTable->SQL().Clear();
            for (const String& l : Linhas) MTable->SQL().Add(l);
            for (const String& l : OrderBy) MTable->SQL().Add(l);
        }
        DefineParametros(MTable);
        MTable->Open();
    }
};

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
        if (TField* f = Q_Criterio->FindField(colunas::TNomeCampo<Criterio>("OPERADOR").Texto); f != nullptr)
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
    colunas::Campo<Criterio>(Q_Criterio, "CONECTOR")->SetAsString("E");
    colunas::Campo<Criterio>(Q_Criterio, "OPERADOR")->SetAsString("IGUAL");
    if (DBComboBox1->ItemIndex() < 0)
        colunas::Campo<Criterio>(Q_Criterio, "CAMPO")->SetAsString(CampoDefault);
    AjustaValores();
}

void TF_FiltroGlobal2::OperadorChange(TField* Sender) {
    const String op = Trim(Sender->AsString());
    if (op == "NULO") {
        colunas::Campo<Criterio>(Q_Criterio, "VALOR1")->Clear();
        colunas::Campo<Criterio>(Q_Criterio, "VALOR2")->Clear();
    } else if (op != "ENTRE") {
        colunas::Campo<Criterio>(Q_Criterio, "VALOR2")->Clear();
    }
    AjustaValores();
}

void TF_FiltroGlobal2::AjustaValores() {
    TField* f = Q_Criterio->FindField(colunas::TNomeCampo<Criterio>("OPERADOR").Texto);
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
    TMontagem m;
    DBComboBox1->Items()->Clear();
    for (int i = 0; i < MTable->FieldCount(); ++i) {
        TField* f = MTable->Fields()[i];
        DBComboBox1->Items()->Add(f->FieldName());
        m.Campos[AnsiUpperCase(f->FieldName())] = TipoDoCampo(f);
    }
    CampoDefault = MTable->FieldCount() > 0 ? MTable->Fields()[0]->FieldName() : String();
    for (int i = 0; i < MTable->Params().Count(); ++i)
        m.Parametros.emplace_back(MTable->Params()[i]->Name(), MTable->Params()[i]->Value());
    for (const auto& p : m.Parametros) ParametersValues.push_back(p.second);
    TFinally limpa([this] { ParametersValues.clear(); });
    for (int i = 0; i < MTable->SQL().Count(); ++i) m.Linhas.push_back(MTable->SQL().Get(i));

    Criterios()->First();
    AjustaValores();
    OK = false;
    if (ShowModal() != mrOk) return;

    m.SeparaOrderBy();
    bool aceito = true;
    try {
        m.AdicionaCriterios(Criterios());
    } catch (const ECriterioRecusado&) {
        aceito = false;
    }
    if (!aceito || !m.Testa(QryTeste)) {
        MessageDlg(TextoTraduzido(siLang_Filter, "IDS_0"), mtError, {mbOK}, 0);
        return;
    }
    m.Aplica(MTable);
    OK = true;
}
