// The multi-product price-release sheet (U_LiberacaoPrecoProduto) as the price-release list opens it.
#pragma once

class TComponent;

// Makes the sheet owned by Owner, shows it modally and frees it once it has closed (also when
// showing it fails).
void MostraPlanilhaLiberacao(TComponent* Owner);
