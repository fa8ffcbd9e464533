// The routines of the shared unit that run statements on the shared connection.
#include <algorithm>
#include <array>
#include <cctype>

#include "db/DBTables.h"
#include "framework/AcoesQueGravam.h"
#include "framework/Colunas.h"
#include "framework/Dados.h"
#include "framework/Rotinas_BD.h"
#include "rtl/Classes.h"
#include "rtl/IniFiles.h"
#include "rtl/SysUtils.h"
#include "ui/Graphics.h"

namespace {

// One query of its own on "Data_Base", freed when the routine ends (also on error).
class TConsulta {
  public:
    // Nothing runs yet: parameters have to be bound through Param before Abre or Executa.
    explicit TConsulta(const String& Sql) : q_(NewOwned<TQuery>(nullptr)) {
        q_->SetDatabaseName(NomeBancoDados);
        q_->SQL().SetText(Sql);
    }
    TParam* Param(std::string_view Nome) { return q_->ParamByName(Nome); }
    // The returned reference points into q_, so it and its fields are valid only while this
    // TConsulta lives; callers copy the value out before they return.
    TQuery& Abre() {
        q_->Open();
        return *q_;
    }
    // The routines' writes are the scratch rows of a query's IN list: one action of the list.
    void Executa() {
        // The unit of work opens before the statement and Commit comes after it, so a throw from
        // ExecSQL leaves the routine without reaching Commit.
        auto trabalho = dados::UnidadeDeTrabalho(acoes::Id::PreparaClausulaIn);
        q_->ExecSQL();
        trabalho.Commit();
    }
    TQuery& Query() { return *q_; }

  private:
    TOwned<TQuery> q_;
};

String SqlBusca(const String& Tabela, const String& Colunas, const String& ColunaChave,
                const String& CondicaoExtra) {
    String sql = "SELECT " + Colunas + " FROM " + Tabela + " WHERE " + ColunaChave + " = :1";
    // The parentheses keep an OR inside the extra condition from escaping the key test: with "A =
    // 1 OR B = 2" the row must still match the key.
    if (!CondicaoExtra.empty()) sql += "\r\nAND (" + CondicaoExtra + ")";
    return sql;
}

// A sequence name: identifiers separated by dots, nothing else, so that the name can be placed in
// the statement text.
bool NomeSequenciaValido(const String& Nome) {
    if (Nome.empty()) return false;
    // inicio is true while the next character must begin an identifier. "TORVA.SQ_A" passes; ".A",
    // "A..B" and "1A" fail inside the loop, and "A." fails at the final return because the dot
    // left inicio true.
    bool inicio = true;
    for (char c : Nome) {
        // std::isalpha and std::isdigit are undefined for a negative char, which accented bytes
        // can be, hence the unsigned copy.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (inicio) return false;
            inicio = true;
        } else if (std::isalpha(u) || (!inicio && (std::isdigit(u) || c == '_' || c == '$' || c == '#'))) {
            inicio = false;
        } else {
            return false;
        }
    }
    return !inicio;
}

}  // namespace

// Returns the first field of the first row fetched. Further rows are ignored and there is no ORDER
// BY, so the key and condition should identify one row. Null means that no row was found or that
// the field itself is null.
Variant BuscaValor(const String& Tabela, const String& Colunas, const String& ColunaChave,
                   const String& CondicaoExtra, const Variant& Chave) {
    TConsulta c(SqlBusca(Tabela, Colunas, ColunaChave, CondicaoExtra));
    c.Param("1")->SetAsString(VarToStr(Chave));
    TQuery& q = c.Abre();
    if (q.IsEmpty()) return Null;
    return q.Fields()[0]->Value();
}

void BuscaValor(const String& Tabela, const String& Colunas, const String& ColunaChave,
                const String& CondicaoExtra, const Variant& Chave, Variant& Resultado) {
    Resultado = BuscaValor(Tabela, Colunas, ColunaChave, CondicaoExtra, Chave);
}

std::unique_ptr<TParams> BuscaRegistro(const String& Tabela, const String& Colunas, const String& ColunaChave,
                                       const String& CondicaoExtra, const Variant& Chave) {
    TConsulta c(SqlBusca(Tabela, Colunas, ColunaChave, CondicaoExtra));
    c.Param("1")->SetValue(Chave);
    TQuery& q = c.Abre();
    if (q.IsEmpty()) return nullptr;
    auto lista = std::make_unique<TParams>();
    for (TField* f : q.Fields()) {
        TParam* p = lista->CreateParam(f->DataType(), f->FieldName(), ptInputOutput);
        // A null field becomes an empty string, so the list cannot tell the two apart.
        p->SetAsString(f->IsNull() ? String() : f->AsString());
    }
    return lista;
}

Variant LeConfiguracao(const String& Coluna) {
    TConsulta c("SELECT " + Coluna + " FROM TORVA.CONFIG_TORVA");
    TQuery& q = c.Abre();
    if (q.IsEmpty()) return Null;
    return q.Fields()[0]->Value();
}

void LeConfiguracao(const String& Coluna, Variant& Resultado) {
    Resultado = LeConfiguracao(Coluna);
}

constexpr const char* CamposAtivaDaEntidade[] = {"ATIVA"};
constexpr colunas::TConsulta AtivaDaEntidade{CamposAtivaDaEntidade};

Integer EntidadeAtiva(double IdEntidade) {
    TConsulta c(" select ativa \r\n   from torva_ven.entidade \r\n  where id_entidade = :id_entidade ");
    c.Param("id_entidade")->SetAsFloat(IdEntidade);
    TQuery& q = c.Abre();
    // A missing entity gives 0, the same answer as a row whose flag is 0.
    if (q.IsEmpty()) return 0;
    return colunas::Campo<AtivaDaEntidade>(&q, "ativa")->AsInteger();
}

constexpr const char* CamposNomeDaEmpresa[] = {"NOME"};
constexpr colunas::TConsulta NomeDaEmpresa{CamposNomeDaEmpresa};

String NomeEmpresa(double Codigo) {
    if (Codigo <= 0) return "<Todas>";
    TConsulta c("select RAZAO_SOCIAL NOME from TORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
    c.Param("empresa")->SetAsFloat(Codigo);
    TQuery& q = c.Abre();
    if (q.IsEmpty()) return String();
    return AnsiUpperCase(colunas::Campo<NomeDaEmpresa>(&q, "NOME")->AsString());
}

constexpr const char* CamposLogotipo[] = {"LOGOTIPO"};
constexpr colunas::TConsulta Logotipo{CamposLogotipo};

// Returns nullptr for a missing row, a null logo and any std::exception alike, including one
// thrown while the image bytes are loaded, so a caller learns only that there is no logo to show.
std::unique_ptr<TBitmap> LogotipoEmpresa() {
    try {
        TConsulta c(
            "SELECT LOGOTIPO FROM TORVA_FIS.EMPRESA\r\n WHERE CODIGO_EMPRESA = TORVA.PKG_TORVA.GET_EMPRESA");
        TQuery& q = c.Abre();
        if (q.IsEmpty() || colunas::Campo<Logotipo>(&q, "LOGOTIPO")->IsNull()) return nullptr;
        auto logo = std::make_unique<TBitmap>();
        logo->LoadFromBytes(colunas::Campo<Logotipo>(&q, "LOGOTIPO")->AsString());
        return logo;
    } catch (const std::exception&) {
        return nullptr;
    }
}

constexpr const char* CamposUsuario[] = {"USER"};
constexpr colunas::TConsulta Usuario{CamposUsuario};

String UsuarioAtual() {
    // USER is a reserved word in Oracle, so it must be quoted to serve as an alias. DUAL gives
    // exactly one row, which is why neither this routine nor the ones below that read it test
    // IsEmpty.
    TConsulta c("select user \"USER\" from dual");
    return colunas::Campo<Usuario>(&c.Abre(), "USER")->AsString();
}

constexpr const char* CamposCodigoUsuario[] = {"CODIGO_USER"};
constexpr colunas::TConsulta CodigoUsuario{CamposCodigoUsuario};

Integer CodigoUsuarioAtual() {
    TConsulta c("select uid \"CODIGO_USER\" from dual");
    return colunas::Campo<CodigoUsuario>(&c.Abre(), "CODIGO_USER")->AsInteger();
}

constexpr const char* CamposEmpresa[] = {"EMPRESA"};
constexpr colunas::TConsulta Empresa{CamposEmpresa};

Variant EmpresaAtual() {
    TConsulta c("select TORVA.PKG_TORVA.Get_Empresa EMPRESA from dual");
    TField* f = colunas::Campo<Empresa>(&c.Abre(), "EMPRESA");
    if (f->IsNull()) return Null;
    return f->AsInteger();
}

constexpr const char* CamposDataHora[] = {"DATA"};
constexpr colunas::TConsulta DataHora{CamposDataHora};

TDateTime DataHoraServidor() {
    TConsulta c("SELECT SYSDATE \"Data\" FROM DUAL");
    return colunas::Campo<DataHora>(&c.Abre(), "Data")->AsDateTime();
}

constexpr const char* CamposSequencial[] = {"SEQUENCIAL"};
constexpr colunas::TConsulta Sequencial{CamposSequencial};

// Each successful call uses up a number, since Oracle does not take NEXTVAL back on a rollback, so
// gaps are normal. The double holds whole numbers exactly up to 2^53.
double ProximoSequencial(const String& Nome) {
    const String nome = Trim(Nome);
    // The handlers go from special to general because the first match wins: EAbort passes
    // untouched, a database error is sorted by SequenciaAusente, and any other Exception is
    // reported as a missing sequence.
    try {
        // The name goes into the statement text: anything but an identifier is refused as a
        // sequence that does not exist.
        if (!NomeSequenciaValido(nome)) throw EDatabaseError("invalid sequence name");
        TConsulta c("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
        return colunas::Campo<Sequencial>(&c.Abre(), "SEQUENCIAL")->AsFloat();
    } catch (const EAbort&) {
        throw;
    } catch (const EDatabaseError& e) {
        // only a sequence that is not there (or not to be seen) is one that does not exist: a database
        // another program holds, a cancel or a full disk is told as it is
        if (!SequenciaAusente(e)) throw;
        throw Exception("Sequence " + nome + " não existe!");
    } catch (const Exception&) {
        throw Exception("Sequence " + nome + " não existe!");
    }
}

bool SequenciaAusente(const EDatabaseError& e) {
    // True makes ProximoSequencial replace the error with its own message, false lets the original
    // through: 2289 gives true, while 1013, Oracle's user cancel, gives false. Code 0 counts as
    // absent too.
    const int code = e.ErrorCode;
    // ORA-02289 no such sequence, ORA-00942 no such object, ORA-01031 not granted, ORA-009xx a name
    // the statement cannot read as one
    return code == 0 || code == 2289 || code == 942 || code == 1031 || (code >= 900 && code <= 999);
}

void SubstituiNoSQL(TQuery* Query, const String& Antigo, const String& Novo) {
    TStrings* sql = &Query->SQL();
    sql->BeginUpdate();
    TFinally fim([sql] { sql->EndUpdate(); });
    // The replacement works line by line, so an Antigo that spans two lines of the statement is
    // not found.
    for (int i = 0; i < sql->Count(); ++i) sql->SetStrings(i, SubstituiTodos(sql->Strings(i), Antigo, Novo));
}

void LimpaClausulaIn(Integer Chave) {
    TConsulta c("DELETE TORVA.CLAUSULA_IN WHERE CHAVE = :Chave");
    c.Param("Chave")->SetAsInteger(Chave);
    c.Executa();
}

void InsereClausulaIn(Integer Chave, const Variant& Valor) {
    String coluna;
    // The variant's type picks the column, and each fragment also closes the column list: an
    // integer yields "( CHAVE , NUMERO )". Types not listed, a null variant among them, throw
    // before a statement is built.
    switch (Valor.VarType()) {
        case varSmallint:
        case varInteger:
        case varSingle:
        case varDouble:
        case varCurrency:
            coluna = "NUMERO ) ";
            break;
        case varDate:
            coluna = "DATA )";
            break;
        case varString:
            coluna = "CARACTER ) ";
            break;
        default:
            throw Exception("Tipo de dado inválido!");
    }
    String dados;
    if (Valor.VarType() == varDate) {
        const TDateTime d = Valor.AsDateTime();
        dados = FormatDateTime("dd/mm/yyyy", d);
        // The whole part of a TDateTime counts days and the fraction is the time of day: 45000.5
        // gets 12:00:00 appended, 45000.0 stays a bare date. In the format, nn means minutes.
        if (d.Value != static_cast<double>(static_cast<Int64>(d.Value)))
            dados += " " + FormatDateTime("hh:nn:ss", d);
    } else {
        dados = Valor.AsString();
    }
    TConsulta c("INSERT INTO TORVA.CLAUSULA_IN ( CHAVE , \r\n" + coluna + "\r\nVALUES ( :CHAVE , :DADOS )");
    c.Param("CHAVE")->SetAsInteger(Chave);
    c.Param("DADOS")->SetAsString(dados);
    c.Executa();
}

// The column is a waiver, so the answer is inverted: flag 1 gives false, flag 0 gives true. Entity
// 0 and an entity without a row are not waived and give true.
bool EntidadeExigeConsultaSefaz(double IdEntidade) {
    if (IdEntidade == 0) return true;
    TConsulta c(
        "  select ignorar_consulta_sefaz         \r\n   from torva_ven.entidade              \r\n"
        "   where id_entidade = :id_entidade     ");
    c.Param("id_entidade")->SetAsFloat(IdEntidade);
    TQuery& q = c.Abre();
    if (q.IsEmpty()) return true;
    return q.Fields()[0]->AsInteger() == 0;
}

// Two settings must agree: the company's parameter for this point has to be exactly 1, and the
// entity must not be waived. A missing parameter row, or a Ponto outside the table, gives false;
// the comparison is case-sensitive.
bool ConsultaSefazObrigatoria(const String& Ponto, double CodigoEmpresa, double IdEntidade) {
    static const std::array<std::pair<const char*, const char*>, 7> pontos = {{
        {"ENTIDADE", "CONSULTAR_SEFAZ_CADASTRO"},
        {"PEDIDO", "CONSULTAR_SEFAZ_PEDIDO"},
        {"ROMANEIO", "CONSULTAR_SEFAZ_ROMANEIO"},
        {"EXPEDICAO", "CONSULTAR_SEFAZ_EXPEDICAO"},
        {"FATSAIDA", "CONSULTAR_SEFAZ_FAT_SAIDA"},
        {"OCORIGINACAO", "CONSULTAR_SEFAZ_OC_ORIGINACAO"},
        {"FATORIGINACAO", "CONSULTAR_SEFAZ_FAT_ORIGINACAO"},
    }};
    // DECODE picks the company: 0 or null becomes the session's current company, while 5 stays 5.
    TConsulta c(
        "SELECT CONSULTAR_SEFAZ_CADASTRO, CONSULTAR_SEFAZ_PEDIDO, CONSULTAR_SEFAZ_ROMANEIO,\r\n"
        "       CONSULTAR_SEFAZ_EXPEDICAO, CONSULTAR_SEFAZ_FAT_SAIDA,\r\n"
        "       CONSULTAR_SEFAZ_OC_ORIGINACAO, CONSULTAR_SEFAZ_FAT_ORIGINACAO\r\n"
        "  FROM TORVA_VEN.PARAMETROS\r\n"
        " WHERE CODIGO_EMPRESA = DECODE( NVL(:CODIGO_EMPRESA , 0 ), 0 , TORVA.PKG_TORVA.Get_Empresa, "
        ":CODIGO_EMPRESA  )");
    // One parameter for both occurrences of the name.
    c.Param("CODIGO_EMPRESA")->SetAsFloat(CodigoEmpresa);
    TQuery& q = c.Abre();
    if (q.IsEmpty()) return false;
    for (const auto& [ponto, coluna] : pontos) {
        if (Ponto != ponto) continue;
        if (q.FieldByName(coluna)->AsInteger() != 1) return false;
        return EntidadeExigeConsultaSefaz(IdEntidade);
    }
    return false;
}

bool RegistroAlterado(TDataSet* Query) {
    return RegistroAlterado(Query, nullptr);
}

// Tells whether the current record holds unsaved changes. ComoLido may be empty; when given, true
// from it leaves that field out of the check. A null, closed or empty dataset counts as unchanged.
bool RegistroAlterado(TDataSet* Query, const std::function<bool(const TField*)>& ComoLido) {
    if (Query == nullptr || !Query->Active() || Query->IsEmpty()) return false;
    const TDataSetState estado = Query->State();
    for (TField* f : Query->Fields()) {
        if (f->IsBlob()) {
            // Blobs rely on their Modified flag instead of a comparison of contents, and are
            // decided before ComoLido is asked.
            if (static_cast<TBlobField*>(f)->Modified()) return true;
            continue;
        }
        if (f->FieldKind() != fkData) continue;  // calculated values are not the record's own
        if (ComoLido && ComoLido(f)) continue;
        // Compared as text, so null and an empty string count as equal. In an edit, a value typed
        // back to the original is no change; in an insert, a field that holds a value is one.
        if (estado == dsEdit && VarToStr(f->NewValue()) != VarToStr(f->OldValue())) return true;
        if (estado == dsInsert && !f->IsNull()) return true;
    }
    return false;
}
