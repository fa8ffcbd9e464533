#include "framework/Colunas.h"

#include <cstdlib>

#include "db/DB.h"

namespace colunas {

namespace {

String Valor(const TColuna& c, const char* v) {
    return *v == '\0' ? String(":") + c.NomeDoCampo() : String(v);
}

// Parts joined by ", ", a new line (indented) before a part that would pass the width.
String Lista(const std::vector<String>& Partes, int Recuo, int Largura) {
    String texto;
    size_t linha = static_cast<size_t>(Recuo);  // the first line starts where the caller's text is
    for (size_t i = 0; i < Partes.size(); ++i) {
        const String& p = Partes[i];
        const size_t falta = p.size() + (i + 1 < Partes.size() ? 1 : 0);
        if (i > 0) {
            if (linha + 2 + falta > static_cast<size_t>(Largura)) {
                texto += ",\n" + String(static_cast<size_t>(Recuo), ' ');
                linha = static_cast<size_t>(Recuo);
            } else {
                texto += ", ";
                linha += 2;
            }
        }
        texto += p;
        linha += p.size();
    }
    return texto;
}

}  // namespace

String Selecao(std::span<const TColuna> Colunas, const char* Alias, int Recuo, int Largura) {
    std::vector<String> partes;
    for (const TColuna& c : Colunas) {
        if (c.Le == nullptr) continue;
        const String expressao = *c.Le == '\0' ? String(Alias) + "." + c.Nome : String(c.Le);
        partes.push_back(*c.Le == '\0' && c.Campo == nullptr ? expressao : expressao + " " + c.NomeDoCampo());
    }
    return Lista(partes, Recuo, Largura);
}

String Nomes(std::span<const TColuna> Colunas, int Recuo, int Largura) {
    std::vector<String> partes;
    for (const TColuna& c : Colunas) partes.emplace_back(c.Nome);
    return Lista(partes, Recuo, Largura);
}

String Insercao(const char* Tabela, const char* Comentario, std::span<const TColuna> Colunas) {
    std::vector<String> nomes, valores;
    for (const TColuna& c : Colunas)
        if (c.Insere != Nao) {
            nomes.emplace_back(c.Nome);
            valores.push_back(Valor(c, c.Insere));
        }
    return String("INSERT ") + Comentario + " INTO " + Tabela + "\n  (" + Lista(nomes, 3, 118) +
           ")\nVALUES\n  (" + Lista(valores, 3, 118) + ")";
}

String Alteracao(const char* Tabela, const char* Comentario, std::span<const TColuna> Colunas,
                 const char* Onde, unsigned Grupos) {
    std::vector<String> partes;
    for (const TColuna& c : Colunas)
        if (c.Altera != Nao && (c.Grupo == 0 || (c.Grupo & Grupos) != 0))
            partes.push_back(String(c.Nome) + " = " + Valor(c, c.Altera));
    return String("UPDATE ") + Comentario + " " + Tabela + "\n   SET " + Lista(partes, 7, 118) + "\n WHERE " +
           Onde;
}

bool Altera(std::span<const TColuna> Colunas, const String& Campo) {
    for (const TColuna& c : Colunas)
        if (Campo == c.NomeDoCampo()) return c.Altera != Nao;
    return false;
}

bool Insere(std::span<const TColuna> Colunas, const String& Campo) {
    for (const TColuna& c : Colunas)
        if (Campo == c.NomeDoCampo()) return c.Insere != Nao;
    return false;
}

bool ConfereCampos() {
    static const bool ligado = [] {
        const char* v = std::getenv("TORVA_CAMPOS_CONFERIDOS");
        return v != nullptr && String(v) == "1";
    }();
    return ligado;
}

namespace {

bool Nomeia(std::span<const char* const> Nomes, const String& Campo) {
    for (const char* n : Nomes)
        if (UpperCase(n) == UpperCase(Campo)) return true;
    return false;
}

}  // namespace

void Confere(const TConsulta& Consulta, const TDataSet* Linha) {
    if (Linha == nullptr || !Linha->Active()) return;
    String fora, faltam;
    for (const TField* f : Linha->Fields())
        if (!Nomeia(Consulta.Campos, f->FieldName()) && !Nomeia(Consulta.Opcionais, f->FieldName()))
            fora += " " + f->FieldName();
    for (const char* c : Consulta.Campos)
        if (Linha->FindField(c) == nullptr) faltam += String(" ") + c;
    if (!fora.empty() || !faltam.empty())
        throw Exception("The field list of " + Linha->Name() + " (" + Consulta.Campos.front() +
                        ", ...) is not its fields: not listed:" + fora + "; listed, not there:" + faltam);
}

}  // namespace colunas
