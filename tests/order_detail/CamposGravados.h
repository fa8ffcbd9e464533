// The editors of a form whose field the statement that saves their row does not write: what the user
// types there would be dropped by a save that reports success.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "framework/Colunas.h"
#include "ui/DBCtrls.h"

struct TLinhaGravada {
    const TDataSet* Dados;                      // the dataset the editors edit
    std::span<const colunas::TColuna> Colunas;  // the columns its UPDATE writes
    // A code the user types and the stored key its lookup writes in its place.
    std::map<String, String> Chaves = {};
    // Fields the row's INSERT writes and its UPDATE keeps as they were stored.
    std::set<String> SoNaInclusao = {};
};

// "EDITOR edits FIELD" for each editor of Form bound to one of the rows whose field is not written;
// Editores counts the editors looked at.
inline std::vector<String> CamposNaoGravados(const TComponent& Form, const std::vector<TLinhaGravada>& Linhas,
                                             int& Editores) {
    std::vector<String> faltam;
    Editores = 0;
    for (TComponent* c : Form.ComponentList()) {
        const auto* editor = dynamic_cast<const TDBFieldBinding*>(c);
        const String classe = c->ClassName();
        if (editor == nullptr || editor->DataSource() == nullptr || classe == "TDBText" ||
            classe == "TDBImage")
            continue;
        for (const TLinhaGravada& l : Linhas) {
            if (editor->DataSource()->DataSet() != l.Dados) continue;
            ++Editores;
            String campo = editor->DataField();
            if (auto chave = l.Chaves.find(campo); chave != l.Chaves.end()) campo = chave->second;
            const bool gravado = l.SoNaInclusao.count(campo) ? colunas::Insere(l.Colunas, campo)
                                                             : colunas::Altera(l.Colunas, campo);
            if (!gravado) faltam.push_back(c->Name() + " edits " + editor->DataField());
        }
    }
    return faltam;
}
