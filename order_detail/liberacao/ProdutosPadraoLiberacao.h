// The default products of the release sheet (U_LiberacaoPrecoProdutoPadrao) as the sheet opens them.
#pragma once

class TComponent;

// Makes the default products' form owned by Owner, shows it modally and frees it once it has closed
// (also when showing it fails).
void MostraProdutosPadraoLiberacao(TComponent* Owner);
