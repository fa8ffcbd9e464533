#include "framework/Dados.h"

#include <algorithm>

#include "framework/AcoesQueGravam.h"
#include "framework/Rotinas_BD.h"
#include "oracle/Format.h"
#include "rtl/SysUtils.h"

namespace dados {

double ComoGravado(double Valor, int Escala) {
    return ora::RoundDecimal(Valor, Escala) + 0.0;  // -0,004 is stored as 0, not as a negative zero
}

double ComoGravado(double Valor, const char* Coluna) {
    // the column described by the engine as a query of it reports it (no row read)
    const String nome(Coluna);
    const size_t ponto = nome.rfind('.');
    TOwned<TQuery> q =
        Abre("SELECT " + nome.substr(ponto + 1) + " FROM " + nome.substr(0, ponto) + " WHERE 1 = 0");
    const TField* campo = q->Fields()[0];
    int escala = campo->Scale();
    if (campo->DataType() == ftSmallint || campo->DataType() == ftInteger || campo->DataType() == ftLargeint)
        escala = 0;
    return escala < 0 ? Valor : ComoGravado(Valor, escala);
}

void DigitadoComoGravado(TField* Campo, const char* Coluna) {
    if (Campo == nullptr) return;
    const String coluna(Coluna);
    Campo->OnSetText = [coluna](TField* F, const String& Texto) {
        F->SetAsString(Texto);
        if (!F->IsNull()) F->SetAsFloat(ComoGravado(F->AsFloat(), coluna.c_str()));
    };
}

double Truncado(double Valor, int Escala) {
    return ora::TruncDecimal(Valor, Escala) + 0.0;
}

std::optional<Chave> ChaveDe(const Variant& Valor) {
    if (Valor.IsNull() || Valor.IsEmpty()) return std::nullopt;
    if (!Valor.IsString()) return Valor.AsInt64();
    // decimal digits only (a sign allowed): the run-time's integer text would also read "$10" or
    // "X10" as hexadecimal, which a code typed or stored as text never means
    const String texto = Trim(Valor.AsString());
    const size_t inicio = !texto.empty() && (texto[0] == '-' || texto[0] == '+') ? 1 : 0;
    if (texto.size() == inicio ||
        !std::all_of(texto.begin() + inicio, texto.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    Int64 chave = 0;
    if (!TryStrToInt64(texto, chave)) return std::nullopt;
    return chave;
}

std::optional<Chave> ChaveDe(const TField* Campo) {
    return ChaveDe(Campo->Value());
}

TOwned<TQuery> Prepara(const String& Sql, Vinculos Binds) {
    TOwned<TQuery> q = NewOwned<TQuery>(nullptr);
    q->SetDatabaseName(NomeBancoDados);
    q->SQL().SetText(Sql);
    for (const auto& [nome, valor] : Binds) q->ParamByName(nome)->SetValue(valor);
    return q;
}

TOwned<TQuery> Abre(const String& Sql, Vinculos Binds) {
    TOwned<TQuery> q = Prepara(Sql, Binds);
    q->Open();
    return q;
}

int Executa(const String& Sql, Vinculos Binds) {
    TOwned<TQuery> q = Prepara(Sql, Binds);
    q->ExecSQL();
    return q->RowsAffected();
}

int Executa(acoes::Id Acao, const String& Sql, Vinculos Binds) {
    TUnitOfWork trabalho = UnidadeDeTrabalho(Acao);
    const int linhas = Executa(Sql, Binds);
    trabalho.Commit();
    return linhas;
}

bool Existe(const String& Sql, Vinculos Binds) {
    return !Abre(Sql, Binds)->IsEmpty();
}

Variant Primeiro(const String& Sql, Vinculos Binds) {
    TOwned<TQuery> q = Abre(Sql, Binds);
    if (q->IsEmpty()) return Null;
    return q->Fields().Fields(0)->Value();
}

TUnitOfWork UnidadeDeTrabalho(acoes::Id Acao) {
    TDatabase* banco = TDatabase::FindDatabase(NomeBancoDados);
    if (banco == nullptr) throw EDatabaseError("Database '" + String(NomeBancoDados) + "' not found");
    if (!banco->Connected()) banco->Open();
    return UnidadeDeTrabalho(banco, Acao);
}

void ConfereLinha(acoes::Id Acao, TQuery* Linha, const std::function<void()>& Gravacoes) {
    TUnitOfWork trabalho = UnidadeDeTrabalho(Linha->Database(), Acao);
    Linha->WriteRowAsRead(Gravacoes);
    trabalho.Commit();
}

TWriteAction AcaoDaUnidade(acoes::Id Acao) {
    const acoes::Acao& a = acoes::De(Acao);
    TWriteAction acao{a.Nome, {}};
    for (const std::string& nome : acoes::Grava(a)) acao.Writes.push_back(nome);
    return acao;
}

TUnitOfWork UnidadeDeTrabalho(TDatabase* Banco, acoes::Id Acao) {
    return TUnitOfWork(Banco, acoes::De(Acao).Trava, AcaoDaUnidade(Acao));
}

TUnitOfWork UnidadeDeTrabalho(acoes::Id Acao, TDataSet* Tabela) {
    auto* q = dynamic_cast<TDBDataSet*>(Tabela);
    TDatabase* banco = q != nullptr ? q->OpenDatabase() : TDatabase::FindDatabase(NomeBancoDados);
    return TUnitOfWork(banco, Tabela, acoes::De(Acao).Nome);
}

void AplicaAlteracoes(TQuery* Tabela) {
    TUnitOfWork trabalho = UnidadeDeTrabalho(acoes::Id::GravaRegistro, Tabela);
    Tabela->ApplyUpdates();
    trabalho.Commit();
}

void GravaPendente(TDataSet* Tabela, const std::function<void()>& Aplica) {
    if (!Tabela->Active()) return;
    if (Tabela->State() == dsEdit)
        Tabela->Post();
    else if (Tabela->State() == dsBrowse && Tabela->UpdatesPending())
        Aplica();
}

void GravaPendente(TQuery* Tabela) {
    GravaPendente(Tabela, [Tabela] { AplicaAlteracoes(Tabela); });
}

TQuery* CriaQuery(TComponent* Owner, const char* Nome, const String& Sql) {
    auto* q = New<TQuery>(Owner);
    if (Nome != nullptr) q->SetName(Nome);
    q->SetDatabaseName(NomeBancoDados);
    q->SQL().SetText(Sql);
    return q;
}

TDataSource* CriaFonte(TComponent* Owner, const char* Nome, TDataSet* DataSet) {
    auto* ds = New<TDataSource>(Owner);
    ds->SetName(Nome);
    ds->SetDataSet(DataSet);
    return ds;
}

TStoredProc* CriaProcedimento(TComponent* Owner, const char* Nome, const String& Procedimento) {
    auto* p = New<TStoredProc>(Owner);
    if (Nome != nullptr) p->SetName(Nome);
    p->SetDatabaseName(NomeBancoDados);
    p->SetStoredProcName(Procedimento);
    return p;
}

}  // namespace dados
