// Re-invoicing after a return report: the routines that put a re-invoicing order on the report's
// load list (creating it when needed), tie order and load list to the report, and undo such an
// order. They belong to the return-report editor, which is not part of this library; what they use
// of it is IBoletimRefaturamento.
#pragma once

#include "framework/Dados.h"
#include "rtl/Component.h"

class TDataSet;

// What the routines read of the return-report editor.
class IBoletimRefaturamento {
  public:
    virtual ~IBoletimRefaturamento() = default;
    // The report row (id_boletim_ocorrencia_dev, PENDENTE_REFATURAMENTO, DESC_RAFATURAMENTO).
    virtual TDataSet* MainTable() = 0;
    // The order row the caller pointed the editor at (Codigo_Empresa, Data_Emissao,
    // Sequencial_regiao_venda).
    virtual TDataSet* Pedido() = 0;
    // The vehicle of the load list to create (uf_placa, codigo_veiculo, placa_veiculo, placa_carreta,
    // placa_carreta2, numero_lacre, sequencial_transportadora).
    virtual TDataSet* Veiculo() = 0;
    // Whether the editor's keep-pending control is visible (the report keeps its pending mark).
    virtual bool MantemPendencia() = 0;
};

// What the order detail's entry for re-invoicing (its button "Incluir Produto do Boletim") uses of
// the return-report editor that opened it and of that editor's report list. A host that opens the
// detail for re-invoicing hands one to the detail (vBoletimRefaturamento); this library never does.
class IEditorBoletimRefaturamento : public IBoletimRefaturamento {
  public:
    // Points the editor's order slot at the detail's order row.
    virtual void ApontaPedido(TDataSet* Pedido) = 0;
    // The report list's current report (id_boletim_ocorrencia_dev).
    virtual dados::Chave IdBoletimOcorrenciaDev() = 0;
};

// The load list the report's re-invoicing already uses (its order neither invoiced nor with an
// outgoing invoice in state 'C'), 0 when none.
dados::Chave RomaneioAbertoBoletim(TComponent* AOwner, dados::Chave IdBoletim);
// Places the order on the report's load list, creating the load list when needed. The load list,
// the link to the report and the order's update are committed together, or none of them.
void GeraRomaneioRefaturamento(IBoletimRefaturamento& Boletim, dados::Chave IdBoletim,
                               dados::Chave SequencialPedido);
// Links order and load list to the report; commits unless a transaction of the caller is open.
void RelacionaPedidoBoletim(TComponent* AOwner, dados::Chave IdBoletim, dados::Chave SequencialPedido,
                            dados::Chave SequencialRomaneio);
// Deletes a re-invoicing order, its items and its links (committed), then refreshes the report row.
void DesfazPedidoRefaturamento(IBoletimRefaturamento& Boletim, dados::Chave SequencialPedido);
void AtualizaPendenciaBoletim(IBoletimRefaturamento& Boletim);
// A 7-character plate with the blank after its third character ("ABC1234" -> "ABC 1234").
String FormataPlaca(const String& Placa);
