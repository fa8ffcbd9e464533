// Every form of the library, made as the library makes it, holds the components its description
// names, by name and class: scripts and the host reach a form's controls by those names. One row a
// form; the components of a row are grouped by class. A component is looked for among the form's own
// (the columns of its grid views too), not among those of another form it owns.
#include <functional>
#include <map>
#include <sstream>

#include "Fixture.h"
#include "framework/RegistroBiblioteca.h"
#include "framework/U_Erro.h"
#include "framework/U_FiltroGlobal2.h"
#include "framework/U_Listagem5.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_MotivoSintegra.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_PesquisaGlobal5.h"
#include "framework/U_Preview.h"
#include "framework/U_RelatorioExportar.h"
#include "framework/U_Relatorio_Default5.h"
#include "order_detail/cortes/U_DigitacaoPedidoCorteProduto.h"
#include "order_detail/cortes/U_DigitacaoPedidoListaCortesProdutos.h"
#include "order_detail/credito/U_Solicita_Alteracao_Limite_Credito.h"
#include "order_detail/detalhe/U_DigitacaoPedidoDetalhe.h"
#include "order_detail/detalhe/U_RefaturamentoBoletim.h"
#include "order_detail/distribuicao/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "order_detail/historico/U_HistoricoTransacaoPagamento.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProduto.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "order_detail/item/U_DigitacaoPedidoDetalheReserva.h"
#include "order_detail/liberacao/U_LiberacaoPreco.h"
#include "order_detail/liberacao/U_LiberacaoPrecoDetalhe.h"
#include "order_detail/liberacao/U_LiberacaoPrecoProduto.h"
#include "order_detail/liberacao/U_LiberacaoPrecoProdutoPadrao.h"
#include "orders/dialogos/U_DigitacaoPedidoCancelamento.h"
#include "orders/dialogos/U_DigitacaoPedidoConsultaSaldo.h"
#include "orders/dialogos/U_DigitacaoPedidoMover.h"
#include "orders/dialogos/U_DigitacaoPedidoParametroRelatorio.h"
#include "orders/lista/U_DigitacaoPedido.h"
#include "orders/romaneio/U_Adiciona_Pedido_Romaneio.h"
#include "orders/romaneio/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "printing/U_CertificadoInspecao.h"
#include "printing/U_CertificadoInspecaoAvulsa.h"
#include "services/U_CEP.h"
#include "services/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "services/U_SEFAZ.h"

namespace {

// One class of component and the names a form must hold of that class. It is a plain aggregate, so
// the table below can be written as nested braces. Both members point at string literals, which
// live as long as the program, so copying a group copies two pointers and leaves nothing to free.
// A row normally has several groups, one for each class.
struct Grupo {
    // Compared for equality with what ClassName() reports for the component found, so the most
    // derived name belongs here. Giving a base class such as TEdit for a control that reports
    // TNumEdit fails, even though the control may be usable as an edit.
    const char* Classe;
    // Long lists are written as adjacent literals, which the compiler joins with nothing in
    // between, so each piece but the last must end in a blank. Without the blank after
    // Q_Pedido_Romaneio in the first row, the test would look for one component called
    // Q_Pedido_RomaneioQ_PedidoEquipeFiltroData and report it missing, and neither real name would
    // be checked.
    const char* Nomes;  // separated by blanks
};

// A row of the table: one form class with the groups of components expected in it. The list is a
// minimum, since the test looks up what is named here and does not complain about further
// components the form holds.
struct Linha {
    // Serves twice: as the key that finds the maker of the form in the map of the test, and as the
    // class name the made form must report. The key lookup distinguishes upper and lower case, so
    // the spelling has to match the map exactly.
    const char* Formulario;
    // Held by value, so the two reservation rows each get their own copy of SelecaoDaReserva. That
    // vector must stay defined above the table, because objects at this level of one source file
    // are initialised in the order they are written, and the copies are taken while the table is
    // being built.
    std::vector<Grupo> Componentes;
};

// The box and the pallet reservation dialogs, twins on one base.
const std::vector<Grupo> SelecaoDaReserva = {{"TButton", "B_Pesquisa"},
                                             {"TEdit", "Word_Search"},
                                             {"TQuery", "Q_Selecao"},
                                             {"TSpeedButton", "b_DesmarcarTodos b_SelecionarTodos"}};

// Component names may differ in case from those in the form, since the search ignores case: the
// first two rows spell b_enviar and b_Enviar, and either spelling would be found in either form.
// Class names and form names get no such latitude. To add a form, add a row here and a maker under
// the same name in the test; the test fails when only one of the two is present. A component
// renamed or given another class in a form must be changed in its row as well.
const Linha Tabela[] = {
    {"TF_AdicionaPedidoRomaneio",
     {{"TButton", "b_Adiciona b_Adiciona_Todos b_Desce B_Filtrar b_Remove b_Remove_Todos b_Sobe"},
      {"TCheckBox", "CHK_FiltroData chkMeusPedidos"},
      {"TDBGrid", "DBGrid1 DBGrid2"},
      {"TEdit", "Edit1"},
      {"TLabel", "Label4 Label5"},
      {"TQuery",
       "Q_Inverte_Ordem Q_Marchant Q_OrdemCarregamento Q_Pedido_Romaneio "
       "Q_PedidoEquipeFiltroData Q_PedidoRegiaoFiltroData Q_Pedidos Q_PedidosEquipe "
       "Q_PedidosRegiao Q_VerificaRoteirizacao"},
      {"TRadioGroup", "rdgNomeSocialRazaoSocial"},
      {"TSpeedButton", "b_enviar b_Romaneio B_Sair"},
      {"TcxDateEdit", "EDT_DataFinal EDT_DataInicial"}}},
    {"TF_AdicionaPedidoRomaneioCarregamento",
     {{"TButton", "b_Adiciona b_Adiciona_Todos b_Desce B_Filtrar b_Remove b_Remove_Todos b_Sobe"},
      {"TCheckBox", "CHK_FiltroData chkMeusPedidos"},
      {"TDBGrid", "DBGrid1 DBGrid2"},
      {"TEdit", "Edit1"},
      {"TLabel", "Label4 Label5"},
      {"TQuery",
       "Q_Inverte_Ordem Q_Marchant Q_OrdemCarregamento Q_Pedido_Romaneio "
       "Q_PedidoEquipeFiltroData Q_PedidoRegiaoFiltroData Q_Pedidos Q_PedidosEquipe "
       "Q_PedidosRegiao Q_VerificaRoteirizacao"},
      {"TRadioGroup", "rdgNomeSocialRazaoSocial"},
      {"TSpeedButton", "b_Enviar b_Romaneio B_Sair"},
      {"TcxDateEdit", "EDT_DataFinal EDT_DataInicial"}}},
    {"TF_CEP",
     {{"TButton", "B_Cancela B_Localiza B_OK"},
      {"TClientDataSet", "CDS"},
      {"TEdit", "edtBairro edtEnd edtMunic edtUf"},
      {"TNumEdit", "spnLimite"},
      {"TQuery", "Q_CEP Q_Cidade"}}},
    {"TF_CertificadoInspecao",
     {{"TCheckBox", "CheckBox1 CheckBox2"},
      {"TDBGrid", "DBGrid2"},
      {"TDBMemo", "DBMemo1"},
      {"TEdit",
       "edGrau1 edGrau2 edit_consignatario edit_destino edit_embarcador edit_notas "
       "edit_remetente edObsGeral edSerie edtEmbarcador edtEstabelecimentoOrigem edtMarca "
       "edtPontoEmbarque edtRemetente EdtSIF"},
      {"TMemo", "Memo1"},
      {"TNumEdit", "edVias"},
      {"TQuery", "Q_Empresa Q_Pedidos Q_RelatorioFrig Q_SIF Q_Verifica_Imprime_Dados"},
      {"TRDprint", "RDprint1 RDprint2"},
      {"TRadioGroup", "AdrockRadioGroup1"},
      {"TcxDateEdit", "edit_data_emissao"},
      {"TcxTimeEdit", "AdrockDateTimeEdit3"}}},
    {"TF_CertificadoInspecaoAvulsa",
     {{"TEdit",
       "Edit1 Edit10 Edit11 Edit12 Edit13 Edit14 Edit15 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 "
       "Edit8 Edit9"},
      {"TMemo", "Memo1"},
      {"TQuery", "Q_Certificado_Avulsa Q_Empresa"},
      {"TRDprint", "RDprint1"}}},
    {"TF_DigitacaoPedido",
     {{"TButton", "cxButton1"},
      {"TCheckBox", "cb_somente_aguardando_liberacao"},
      {"TDBLookupComboBox", "ComboEmpresa"},
      {"TDataSource", "DS_ItemPedido DS_MainTable DS_Observacoes DsQ_Empresa"},
      {"TGroupBox", "gbSituacoes"},
      {"TMenuItem", "Altera1 Exclui1 Filtro1 Imprime1 Novo1 Sair1"},
      {"TPanel", "Panel1 Panel_ToolBar pnl_aguardando_liberacao_preco pnlBottom pnlProducaoEncomenda"},
      {"TQuery",
       "MainTable Q_Criterio_Filtro2 Q_Empresa Q_EspecieCobranca Q_Funcionario Q_ItemPedido "
       "Q_Observacoes Q_Parametros Q_VerificaPermissao"},
      {"TSpeedButton",
       "B_Altera B_Cancela B_Carregamento B_Exclui B_Filtro B_Localiza B_MoverPedido B_Novo "
       "B_Pesquisa_Principal B_Print B_Sair"},
      {"TUpdateSQL", "Upd_Criterio UPD_MainTable UPD_Observacoes"},
      {"TcxDateEdit", "Data DataFinal"},
      {"TcxGrid", "grd_Pedido"},
      {"TcxGridDBBandedTableView", "view_Pedido"},
      {"TcxGridDBTableView", "view_ItemPedido"},
      {"TcxGridLevel", "lvl_ItemPedido lvl_Pedido"},
      {"TsiLang", "siLang_F_EntryGrid5"}}},
    {"TF_DigitacaoPedidoCancelamento",
     {{"TDBLookupComboBox", "cmbMotivo"},
      {"TDataSource", "dsMotivo"},
      {"TQuery", "Q_Motivo Q_Pedido"},
      {"TSpeedButton", "btnConfirmar"}}},
    {"TF_DigitacaoPedidoConsultaSaldo",
     {{"TDBGrid", "DBGrid1"},
      {"TQuery", "Q_ConsultaEstoqueE Q_ConsultaEstoqueR"},
      {"TppReport", "RB_RelatorioE RB_RelatorioR"}}},
    {"TF_DigitacaoPedidoCorteProduto",
     {{"TDBText",
       "dbtCodigoProduto dbtNome dbtQuantidade dbtQuantidadeCorte dbtQuantidadeOriginal "
       "dbtUnidadeCorte dbtUnidadeOriginal dbtUnidadeQuantidade dbtValorUnitario"},
      {"TLabel",
       "lblJustificativa lblProduto lblQtdeCortar lblQuantidade lblQuantidadeCorte "
       "lblQuantidadeOriginal lblValorUnitario"},
      {"TMemo", "mmJustificativa"},
      {"TMenuItem", "CortarProduto1"},
      {"TNumEdit", "nedtQtdeCortar"},
      {"TSpeedButton", "B_Sair btnCortarProduto"}}},
    {"TF_DigitacaoPedidoDetalhe",
     {{"TButton",
       "B_SolicitaCredito btnAtualizaLimiteCredito btnCalcular btnHabilitaPedido "
       "btnSituacaoPagamento"},
      {"TCheckBox", "check_enderecoprincipal check_outro CheckBox1 ckbDistribuicaoRede"},
      {"TDBEdit",
       "DBEdit1 DBEdit11 DBEdit12 DBEdit14 DBEdit15 DBEdit2 DBEdit3 DBEdit4 DBEdit5 DBEdit6 "
       "DBEdit7 DBEdit8 DBEdit9 dbEquipeVenda DBNotaDevolucao edtQuantidadePrevista "
       "edtValorFrete"},
      {"TDBImage", "imgFoto"},
      {"TDBLookupComboBox", "dblkModalidadeFrete DBLookupComboBox2"},
      {"TDBMemo", "DBMemo1 DBMemo2 DBMemo3 DBMemo5 DBMemo6 dbObsAtualizacaoLimiteCredito"},
      {"TDBText",
       "dbDebitoC dbDebitoR dbLimiteCreditoC dbLimiteCreditoR dbLimitePedidoC "
       "dbLimitePedidoR dbPedPendenteC dbPedPendenteR dbSaldoC dbSaldoR dbSitVencimento "
       "DBtDev DBText9 DBText_Categoria DBText_CondicaoPagamento DBText_EspecieCobranca "
       "DBText_TabelaPreco dbtBairroCliente dbtCepCliente dbtCidadeCliente dbtEnderecoCliente "
       "dbTolLimiteCreditoC dbTolLimiteCreditoR dbtUfCliente txtSituacaoPedido"},
      {"TDataSource",
       "DS_HistoricoReentrega DS_ItemComissao DS_ItemDistribuicaoRede DS_LocalEntrega "
       "DS_ModalidadePadrao DsLogoAnaliseCredito DsQ_Credito_Cliente DSQ_Item_Pedido"},
      {"TGroupBox",
       "gbConsultaSefaz gbObservacaoCorpoNota gbObservacaoExpedicao gbObservacaoFaturamento "
       "gbObservacaoPedido gbQtdeNegociadaMixProduto gbSituacaoCliente"},
      {"TLabel",
       "Label14 Label15 Label16 Label19 Label20 Label21 Label22 Label34 "
       "lb_bairro_local_entrega lb_cep_local_entrega lb_cidade_local_entrega "
       "lb_uf_local_entrega lblAgente lblCategoria lblCliente lblClienteRemessa "
       "lblCondicaoPagamento lblCriacao lblDataEmissao lblEmpresa lblEquipeVenda "
       "lblEspecieCobranca lblFilialCliente lblNegativadoSefazRemessa lblNotaDevolucao lblNumeroReservado "
       "lblOrdemCarregamento lblPedidoCliente lblPorto lblQuantidadePrevista lblRegiaoVenda "
       "lblRestante lblSecao lblSerieReservado lblSituacaoSefazRemessa lblTabelaPreco lblValorFrete "
       "txtSituacaoConsultaSefaz"},
      {"TMenuItem",
       "Adiciona2 CortarProduto1 Exclui2 Grava1 IncluirProdutoComposio1 "
       "IncluirProdutodoBoletimOcorrncia1 ListadeCortesdeProdutos1 Modifica2 Novo1 Sair1"},
      {"TPageControl", "PageControl1 PgC_LocalEntrega"},
      {"TPanel",
       "gbAdicionaItensBO Panel2 Panel4 Panel5 Panel7 Panel_Abaixo_DbEdits "
       "Panel_Agente_Cliente Panel_AgenteCliente Panel_Categoria_Tabela_Condi_Esp "
       "Panel_EquipeVenda Panel_Previsao_Embarque Panel_Secao panelPedidoCliente "
       "pnlDataEntrega pnlLogoAnaliseCredito pnlMensagemGrid pnlNotaDevolucao "
       "pnlNumeroReservado pnlOrdem pnlSituacao pnlSituacaoPagamento pnlVencimentos "
       "pnObervacao tabRemessaContaOrdemPanelSituacaoSEFAZ"},
      {"TPopupMenu", "PopupMenu5"},
      {"TQuery",
       "Q_AnaliseVerificaEstoque Q_boletim_ocorrencia_dev_item Q_BuscaSituacao "
       "Q_CALCULA_FATOR Q_Categoria Q_Cliente Q_Composicao Q_CondicaoDesconto "
       "Q_ConsultaAgente Q_Credito_Cliente Q_CreditoCliente Q_CreditoClienteRPL Q_Entidade "
       "Q_EspecieCobranca Q_ExcluirPedido Q_ExisteComposicao Q_ExisteFilho "
       "Q_HistoricoReentrega Q_IncluirItemRefaturamento Q_Item_Pedido Q_ItemComissao "
       "Q_ItemDistribuicaoRede Q_LiberacaoPreco Q_Limite Q_LocalEntrega Q_LocalizaColuna "
       "Q_LogoAnaliseCredito Q_ModalidadePadrao Q_Pedidos_Dia Q_PercentualAgente Q_Peso "
       "Q_PPL_TABELA_PRECO Q_Situacao_Sintegra Q_TabelaPreco Q_TipoComissao "
       "Q_UpdateItemPedido Q_ValidaBotaoSolicitaCredito Q_Valor Q_VerificaExpedicao "
       "Q_VerificaTabelaPrecoCliente"},
      {"TSpeedButton",
       "B_Adiciona B_AdicionaItens B_Altera B_Categoria B_Cliente b_Composicao "
       "B_CondicaoPagamento b_EquipeVenda B_EspeciePagamento B_Exclui B_FecharPedido B_Grava "
       "B_Local_Entrega b_nota_dev B_Novo b_porto b_representante B_Sair b_secao "
       "B_TabelaPreco btnCortarProdutoPedido btnDestinos btnLiberarPrecoVenda "
       "btnListaCortesProdutos SpeedButton4"},
      {"TStoredProc", "prcAtualizaHistCreditoCliente spQuantidadeRefaturar StoredProcPromocao"},
      {"TTabSheet",
       "Tab_Exp Tab_LocalEntrega Tab_Produto tabComissao tabDistribuicaoRede TabFretes "
       "tabRemessaContaOrdem TabSheet1 TbS_HistoricoReentrega TbS_Local"},
      {"TUpdateSQL", "UPD_ItemDistribuicaoRede UpdQ_Item_Pedido UpdQ_Item_Refaturado"},
      {"TcxDBCheckBox", "chkCobrarFrete"},
      {"TcxDBDateEdit", "AdrockDBDateTimeEdit1"},
      {"TcxGrid", "cxGridComissao cxGridDistribuicaoRede cxGridItens"},
      {"TcxGridDBBandedColumn",
       "cxGridDistribuicaoRedeDBBTVQUANTIDADE_1 cxGridDistribuicaoRedeDBBTVQUANTIDADE_15 "
       "cxGridDistribuicaoRedeDBBTVQUANTIDADE_50"},
      {"TcxGridDBBandedTableView", "cxGridDistribuicaoRedeDBBTV"},
      {"TcxGridDBColumn",
       "cxGridItensDBTVCODIGO_PRODUTO cxGridItensDBTVDATA_VALIDADE "
       "cxGridItensDBTVDESCRICAO_TABELA cxGridItensDBTVNOME cxGridItensDBTVNUMERO_TABELA "
       "cxGridItensDBTVPESO cxGridItensDBTVPRECO_MINIMO cxGridItensDBTVQUANTIDADE "
       "cxGridItensDBTVQUANTIDADE_EXPEDIDO cxGridItensDBTVQUANTIDADE_ORIGINAL "
       "cxGridItensDBTVTIPO_UNIDADE_MEDIDA cxGridItensDBTVUNIDADES_VENDIDAS "
       "cxGridItensDBTVVALOR_TOTAL cxGridItensDBTVVALOR_UNITARIO "
       "cxGridComissaoDBTVALIQUOTA_COMISSAO cxGridComissaoDBTVDATA_CRIACAO "
       "cxGridComissaoDBTVDATA_LIBERACAO cxGridComissaoDBTVDOCUMENTO cxGridComissaoDBTVNOME "
       "cxGridComissaoDBTVOPERACAO cxGridComissaoDBTVSEQUENCIAL_TITULO_LIBERACAO "
       "cxGridComissaoDBTVVALOR_BASE cxGridComissaoDBTVVALOR_COMISSAO"},
      {"TcxGridDBTableView", "cxGridComissaoDBTV cxGridItensDBTV"},
      {"TcxHintStyleController", "cxHintStyleController1"}}},
    {"TF_DigitacaoPedidoDetalheProduto",
     {{"TDBCheckBox", "DBCheckBox1 DBCheckBox2"},
      {"TDBEdit",
       "Codigo_Produto DBEdit1 DBEdit10 DBEdit2 DBEdit3 DBEdit4 DBEdit5 DBEdit6 DBEdit7 "
       "DBEdit8 DBEdit9 dbedtDestinoAbate edtCodigoProdutoCliente edtI_CamanhaFIFO "
       "edtItemPedidoCliente edtQtdeExpedido"},
      {"TDBGrid", "DBGrid1 DBGridReservaCaixas DBGridResrvaPallet"},
      {"TDBLookupComboBox", "cmbTabelaPreco"},
      {"TDBMemo", "DBMemo1"},
      {"TDBRadioGroup", "AdrockDBRadioGroup2 dbRgTipoUnidadeMedida rgTipoVenda"},
      {"TDBText", "DBText1 DBText15 DBText3 DBText4 DBText5 DBText6 DBText7 DBText8 DBText9"},
      {"TDataSource", "DS_CriterioExpedicao dsTabelaPreco"},
      {"TGroupBox", "gbEstoqueDisponibilidade gbEstoqueVirtual"},
      {"TLabel",
       "lb_descricao_preco lbDescMedia lblFaltamValor lblTipoVenda lblTotalDoITemValor "
       "lbMedia"},
      {"TPageControl", "PageControl1"},
      {"TPanel",
       "Panel_ToolBar pnlDesativarValidacaoOrdemVenda PnlItemPedidoCampanhaFIFO "
       "pnlItemPedidoQtdeAuxiliar pnlProdutoCliente pnlRefaturamento pnlTabelaPreco"},
      {"TQuery",
       "Q_CodigoProdutoClienteAnterior Q_Comissao Q_CriterioExpedicao Q_Disponibilidade "
       "Q_Estoque_venda Q_Linha Q_Parametro_Funcionario Q_Peso Q_Reserva Q_ReservaCaixa "
       "Q_ReservaPallet Q_TabelaPreco Q_Verifica"},
      {"TRadioButton", "RBDataProducao RbDataValidade"},
      {"TSpeedButton",
       "B_Adiciona B_Altera B_Campanha b_DescFaturamento B_Exclui B_Grava B_Novo "
       "b_OrdemVenda B_Produto B_Sair btnAtualizaEstoque btnDestinoAbate "
       "btnExcluiReservaCaixa btnExcluiReservaPallet btnReservaCaixa btnReservaPallet "
       "btnUnidade SpeedButton1"},
      {"TTabSheet", "tabObs TabSheet1 TabSheet2 TabSheet3 TabSheetExport"},
      {"TUpdateSQL", "Upd_CriterioExpedicao"}}},
    {"TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao",
     {{"TDBEdit", "DBEdit1 DBEdit4"},
      {"TPanel", "pnlData pnlNumeroLote"},
      {"TSpeedButton", "B_Grava"},
      {"TcxDBDateEdit", "AdrockDBDateTimeEdit1 AdrockDBDateTimeEdit2"}}},
    {"TF_DigitacaoPedidoDetalheProdutoExportacao",
     {{"TDBEdit", "DBEditnota DBEditqtd DBEditRE"},
      {"TPanel", "Panel_ToolBar"},
      {"TSpeedButton", "B_Grava B_Novo B_Sair btnNE"}}},
    {"TF_DigitacaoPedidoDetalheReservaCaixa", SelecaoDaReserva},
    {"TF_DigitacaoPedidoDetalheReservaPallet", SelecaoDaReserva},
    {"TF_DigitacaoPedidoDetalhesRedeLojas",
     {{"TQuery", "Q_LocalizaColuna Q_RedesLojas"},
      {"TSpeedButton", "B_Adicionar B_Sair"},
      {"TToolButton", "ToolButton1"},
      {"TcxGrid", "cxGridRedesLojas"},
      {"TcxGridDBColumn", "cxGridRedesLojasDBTVSELECIONADO"},
      {"TcxGridDBTableView", "cxGridRedesLojasDBTV"}}},
    {"TF_DigitacaoPedidoListaCortesProdutos",
     {{"TButton", "btnDesmarcarTodos btnInverterSelecao btnSelecionarTodos"},
      {"TMenuItem", "Descartar1 Recuperar1"},
      {"TPageControl", "pgCtlListaCortesProdutos"},
      {"TPanel", "pnlBotoes"},
      {"TQuery", "Q_Descartados Q_Pendentes"},
      {"TRadioGroup", "rdgTipoFiltro"},
      {"TSpeedButton", "B_Sair btnDescartar btnRecuperar"},
      {"TTabSheet", "tabDescartados tabPendentes"}}},
    {"TF_DigitacaoPedidoMover",
     {{"TDBLookupComboBox", "ComboEmpresa"},
      {"TEdit", "txtAgente txtCategoria txtCliente txtEmpresa txtPedido txtTotalPedido"},
      {"TQuery", "Q_Empresa"},
      {"TSpeedButton", "B_Confirmar"}}},
    {"TF_DigitacaoPedidoParametroRelatorio",
     {{"TCheckBox", "CheckBox2"},
      {"TLabel", "Label2"},
      {"TQuery", "Q_ItemPedido Q_Pedidos"},
      {"TRDprint", "RDprint1"},
      {"TRadioGroup", "RadioGroup1 RadioGroup2"},
      {"TppReport", "RepModeloB Report1 Report2"}}},
    {"TF_DigitacaoPedidoSelecionaRomaneio",
     {{"TNumEdit", "NumEdit1"}, {"TSpeedButton", "B_Sair SpeedButton1 SpeedButton3"}}},
    {"TF_Erro",
     {{"TMemo", "Memo1"},
      {"TMenuItem", "Copiarinformaestcnicas1 Fechar1"},
      {"TSpeedButton", "SpeedButton1"}}},
    {"TF_ExpedicaoLogin", {{"TDatabase", "Database_Login"}, {"TEdit", "Senha Usuario"}}},
    {"TF_ExpedicaoNovoConsultaClienteSefaz",
     {{"TBarraProgresso", "barraProgressoConsulta"},
      {"TLabel", "lblConsultandoRomaneio"},
      {"TMemo", "redtResultado"},
      {"TSpeedButton", "B_Sair"}}},
    {"TF_FiltroGlobal2",
     {{"TDBComboBox", "DBComboBox1 DBComboBox2 DBComboBox3"},
      {"TDBEdit", "DBEdit1 DBEdit2"},
      {"TDBGrid", "DBCtrlGrid1"},
      {"TDBNavigator", "DBNavigator1"},
      {"TQuery", "Q_Criterio QryTeste"},
      {"TSpeedButton", "B_Cancela B_OK"},
      {"TUpdateSQL", "Upd_Criterio"}}},
    {"TF_HistoricoTransacaoPagamento",
     {{"TQuery", "Q_HistoricoTransacaoPagamento"},
      {"TSpeedButton", "B_Sair"},
      {"TcxGrid", "cxGridTransacao"},
      {"TcxGridDBTableView", "cxGridTransacaoDBTV"}}},
    {"TF_LiberacaoPreco",
     {{"TDBGrid", "DBGrid1"},
      {"TDBLookupComboBox", "DBLookupComboBox1"},
      {"TDataSource", "DS_MainTable"},
      {"TMenuItem", "Novo1 Sair1"},
      {"TPanel", "Panel1 Panel2"},
      {"TQuery", "MainTable Q_Empresa Q_Parametros Q_PermissaoUsuario"},
      {"TSpeedButton", "B_Altera B_Exclui B_Localiza B_Novo B_Print B_Sair SpeedButton1"},
      {"TUpdateSQL", "UPD_MainTable"}}},
    {"TF_LiberacaoPrecoDetalhe",
     {{"TCheckBox", "chkDescontoAcrescido"},
      {"TDBCheckBox", "AdrockDBCheckBox1 ckhLiberarRede DBChk_VendaLiberada"},
      {"TDBEdit", "DBEdit1 DBEdit2 DBEdit3 DBEdit4 DBEdit5 DBEdit6 DBEdit7 DBEdit8 DBEdit9"},
      {"TDBText", "DBText1 DBText2 DBText3 DBText4 DBText5 DBText6 DBText7 DBText8"},
      {"TGroupBox", "gbAcordoComercial"},
      {"TLabel", "dblblDescontoFixo Label6 lblVlrValorTabela"},
      {"TPanel", "Panel1 Panel2 Panel3"},
      {"TQuery", "Q_Entidade qryAcordoComercial"},
      {"TSpeedButton", "B_Novo SpeedButton1 SpeedButton2 SpeedButton3 SpeedButton4 SpeedButton8"},
      {"TcxDBCheckBox", "cxDBCheckBox1"},
      {"TcxDBDateEdit", "AdrockDBDateTimeEdit1"}}},
    {"TF_LiberacaoPrecoProduto",
     {{"TCheckBox", "CheckBox1"},
      {"TDBGrid", "DTVProduto"},
      {"TDBLookupComboBox", "dblEmpresa"},
      {"TEdit", "NumEdit3 NumEdit4"},
      {"TLabel", "Label2 Label5 Label6 Label9"},
      {"TNumEdit", "NumEdit1 NumEdit2"},
      {"TPanel", "Panel1"},
      {"TQuery", "Q_Atualiza Q_Entidade Q_Parametros Q_PermissaoUsuario Q_Produtos QEmpresa"},
      {"TSpeedButton",
       "B_Adiciona B_Exclui b_execute b_produtos B_Sair SpeedButton2 SpeedButton3 "
       "SpeedButton4 SpeedButton8"},
      {"TcxDateEdit", "AdrockDateTimeEdit1 AdrockDateTimeEdit2"}}},
    {"TF_LiberacaoPrecoProdutoPadrao",
     {{"TDBGrid", "DBGrid1"},
      {"TPanel", "Panel1"},
      {"TQuery", "Q_ProdutosPadrao"},
      {"TSpeedButton", "B_Adiciona B_Exclui B_Sair"}}},
    {"TF_Listagem5",
     {{"TQRBand", "ColumnHeaderBand1 DetailBand1 QRBand2 QRBand4"},
      {"TQRImage", "QRImage1"},
      {"TQRLabel", "QRLabel1 QRLabel4 QRLabel5 QRLabel6"},
      {"TQRShape", "QRShape2 ShapeRodape"},
      {"TQRSysData", "QRSysData1 QRSysData2"}}},
    {"TF_Login_Confirmacao",
     {{"TDatabase", "Database_Login"},
      {"TEdit", "Senha Usuario"},
      {"TPanel", "Panel_ToolBar"},
      {"TQuery", "Query1"},
      {"TSpeedButton", "B_Cancela B_OK"},
      {"TToolBar", "ToolBar1"}}},
    {"TF_MotivoSintegra",
     {{"TBevel", "Bevel_Panel"},
      {"TMemo", "Memo1"},
      {"TMenuItem", "Sair1"},
      {"TPanel", "Panel_ToolBar Panel_TopToolBar"},
      {"TPopupMenu", "PopupMenu3"},
      {"TSpeedButton", "B_Sair SpeedButton1"},
      {"TToolBar", "ToolBar1"}}},
    {"TF_PesquisaGlobal",
     {{"TBitBtn", "B_Cancela B_Localiza B_OK"},
      {"TDBGrid", "DBGrid1"},
      {"TDataSource", "DataSource1"},
      {"TEdit", "Word_Search"},
      {"TMenuItem", "Cancela1 OK1"},
      {"TPanel", "Panel1"},
      {"TPopupMenu", "PopupMenu1"},
      {"TQuery", "Query"}}},
    {"TF_PesquisaGlobal2",
     {{"TBitBtn", "B_Cancela B_OK B_Pesquisa B_Tabela"},
      {"TComboBox", "ComboBox1 ComboBox2"},
      {"TDBGrid", "DBGrid1"},
      {"TDataSource", "DataSource1"},
      {"TEdit", "Word_Search"},
      {"TMenuItem", "Cancela1 Localizar1 OK1 Pesquisar1"},
      {"TPanel", "Panel1"},
      {"TPopupMenu", "PopupMenu1 PopupMenu2"},
      {"TQuery", "Query"},
      {"TRadioButton", "RadioIdentico RadioMaiuscula RadioMinuscula"}}},
    {"TF_PesquisaGlobal5",
     {{"TBitBtn", "B_Cancela B_Localiza B_OK B_Tabela"},
      {"TComboBox", "ComboBox1 ComboBox2"},
      {"TDBGrid", "DBGrid1"},
      {"TDataSource", "DataSource1"},
      {"TEdit", "Word_Search"},
      {"TMenuItem", "Cancela1 Localizar1 OK1 Pesquisar1"},
      {"TPanel", "Panel1"},
      {"TPopupMenu", "PopupMenu1 PopupMenu2"},
      {"TQuery", "Query"},
      {"TRadioButton", "RadioIdentico RadioMaiuscula RadioMinuscula"}}},
    {"TF_PesquisaGlobalXE",
     {{"TBitBtn", "B_Cancela B_OK B_Pesquisa B_Tabela"},
      {"TClientDataSet", "cdsMain"},
      {"TComboBox", "ComboBox1 ComboBox2"},
      {"TDBGrid", "DBGrid1"},
      {"TDataSource", "DataSource1"},
      {"TEdit", "Word_Search"},
      {"TMenuItem", "Cancela1 Localizar1 OK1 Pesquisar1"},
      {"TPanel", "Panel1"},
      {"TPopupMenu", "PopupMenu1 PopupMenu2"},
      {"TQuery", "Query"},
      {"TRadioButton", "RadioIdentico RadioMaiuscula RadioMinuscula"}}},
    {"TF_Preview",
     {{"TComboBox", "AdrockComboBox1"},
      {"TLabel", "L_Status"},
      {"TMenuItem", "Imprime1 Irparapgina1 Sair1 Zoom1"},
      {"TNumEdit", "NumEdit1"},
      {"TSpeedButton", "B_Imprime B_Sair"},
      {"TppViewer", "ppViewer1"}}},
    {"TF_ProcessarContabilizacaoInconsistencia",
     {{"TQuery", "Q_Inconsistencia"},
      {"TSpeedButton", "B_Imprime"},
      {"TppLabel", "pplbEmpresa pplbPeriodo"},
      {"TppReport", "Relatorio"}}},
    {"TF_RelatorioExportar",
     {{"TComboBox", "cxComboFormaExportar"},
      {"TEdit", "caminho"},
      {"TPrintDialog", "PrintDialog1"},
      {"TSaveDialog", "SaveDialog1"},
      {"TSpeedButton", "b_arquivo b_detalhe b_imprime B_Localiza B_Sair"}}},
    {"TF_Relatorio_Default5",
     {{"TQRBand", "QRBand2 QRBand4"},
      {"TQRImage", "QRImage1"},
      {"TQRLabel", "QRLabel1 QRLabel4 QRLabel5 QRLabel6"},
      {"TQRShape", "QRShape2 ShapeRodape"},
      {"TQRSysData", "QRSysData1 QRSysData2"}}},
    {"TF_SEFAZ", {{"TLabel", "L_cep L_nome"}, {"TRadioButton", "R_endereco1"}}},
    {"TF_Solicita_Alteracao_Limite_Credito",
     {{"TDataSource", "DS_MainTable"},
      {"TLabel", "lblCliente"},
      {"TMenuItem", "Localiza1 Novo1"},
      {"TNumEdit", "edtCliente"},
      {"TPanel", "Panel_Top"},
      {"TQuery", "MainTable Q_ValidaUsuario"},
      {"TSpeedButton", "B_Altera B_ClienteSolicitaLimite B_Exclui B_Localiza B_Novo B_Print"},
      {"TUpdateSQL", "UPD_MainTable"},
      {"TcxDateEdit", "edtDataFinal edtDataInicial"},
      {"TcxGridDBBandedTableView", "gridManutencaoCreditoDBBandedTableView1"}}},
    {"TF_Solicita_Alteracao_Limite_Credito_Detalhe",
     {{"TDBEdit", "DBE_Codigo"},
      {"TDBMemo", "DBM_Motivo"},
      {"TDBText",
       "dbDebitoC dbDebitoR dbLimiteCreditoC dbLimiteCreditoR dbLimitePedidoC "
       "dbLimitePedidoR dbPedPendenteC dbPedPendenteR dbSaldoC dbSaldoR DBT_AprovadoPor "
       "DBT_CNPJ DBT_DataUser DBT_Dias DBT_NomeFantasia DBT_Origem DBT_RazaoSocial "
       "DBT_Situacao DBT_User dbTolLimiteCreditoC dbTolLimiteCreditoR"},
      {"TGroupBox", "gbEstaSolicitacao gbSituacaoCliente"},
      {"TLabel",
       "LBL_AprovadoPor LBL_CNPJ LBL_Codigo LBL_ColunaCliente LBL_ColunaRede LBL_DataUser "
       "LBL_Debito LBL_LimiteCredito LBL_LimitePedido LBL_LimiteSolicitado LBL_Motivo "
       "LBL_Origem LBL_PedPendente LBL_RazaoSocial LBL_Saldo LBL_Situacao "
       "LBL_TolLimiteCredito LBL_User"},
      {"TMenuItem", "Novo1"},
      {"TQuery", "Q_Situacao_Cliente"},
      {"TRxDBCalcEdit", "DBE_LimiteSolicitado"},
      {"TSpeedButton", "B_Grava B_Novo B_ProcuraCliente"}}},
};

// The component named Nome among those Raiz owns, and those they own in turn, without entering
// another form.
TComponent* Procura(TComponent* Raiz, const String& Nome) {
    // The walk follows ownership, not the visual parent. A button placed on a panel but owned by
    // the form is met at the first level, while a grid column owned by its view is met further
    // down. Raiz itself is never compared with Nome, and it must not be null; the test asserts
    // that before it calls.
    for (TComponent* c : Raiz->ComponentList()) {
        // Tested before the name, so an owned form is neither returned nor searched. Names such as
        // B_Sair and B_Novo recur in many rows, and without this line a button of an owned dialog
        // could stand in for one missing from the form under examination. The rule applies to
        // owned components only, which is why the search can still start at a form.
        if (dynamic_cast<TCustomForm*>(c) != nullptr) continue;
        // Ignores case, as component names do in the VCL, so B_Sair and b_sair are the same name.
        // The first match ends the search, and its class plays no part in the choice: a component
        // of the right name and the wrong class is returned, and the caller reports the class.
        if (SameText(c->Name(), Nome)) return c;
        // Goes into what c owns before moving on to its next sibling, so the search is depth
        // first. For cxGridItensDBTVPESO it passes the components owned directly by the detail
        // form and descends through each until the owner of that column is reached. A null from
        // one branch only means that the loop goes on with the next.
        if (TComponent* k = Procura(c, Nome)) return k;
    }
    // Reached when nothing at this level or below matched, and also at once for a component that
    // owns nothing. The recursive call above takes it as an instruction to keep looking, and the
    // test turns it into a failure that names the component.
    return nullptr;
}

// Makes a form for its row: what is freed afterwards, and the form to look at.
using TCria = std::function<std::pair<TComponent*, TComponent*>()>;

// Builds the maker for the ordinary case, in which the form looked at is also the one to free. T
// is given by the caller, since it cannot be deduced, and Args is deduced from whatever the
// constructor takes after the owner. Cria<TF_Erro>(detalhe) has no further arguments, while
// Cria<TF_DigitacaoPedidoMover>(detalhe, lista.Get()) passes the order list as well.
template <class T, class... Args>
TCria Cria(TComponent* Dono, Args... args) {
    // Captures by value because Dono and args are parameters of Cria and are gone by the time the
    // maker runs; references to them would dangle. What is copied is the pointers and not the
    // forms, so the owner and the list must still exist when the maker is called. Filling the map
    // makes no form here; that waits for the row.
    return [=] {
        // Runs on each call, so every call gives a new form that belongs to Dono. Storing it as
        // TComponent* gives makers of different form classes one common result type.
        TComponent* f = New<T>(Dono, args...);
        // The same pointer twice: the first is what the loop frees after the row, the second is
        // what it searches. The makers written out by hand in the test are those where the two
        // differ.
        return std::pair{f, f};
    };
}

// The test body becomes a class derived from this one, so it can reach the protected members of
// the fixture.
class Inventario : public FormsTest {
  protected:
    // Runs while the fixture is constructed, before the test body makes its first form, so
    // whatever the forms read of these values as they are made is already in place. Moving the
    // call into the body after the list is made would change that order.
    Inventario() { Permissoes(0, 0, 0); }
};

// Checks the table and the map of makers against each other and each form against its row. A
// missing component or a wrong class is a non-fatal failure, so one run reports all of them across
// the forms. A row without a maker, or a maker that yields no form, ends the test there, because
// there is nothing to search; the rows after it and the closing check are then not reached.
TEST_F(Inventario, EveryFormHoldsTheComponentsItsDescriptionNames) {
    // The order list and the order detail on it, as the list opens the detail: the dialogs of the
    // detail find the open order through them.
    TComponentRef<TF_DigitacaoPedido> lista = New<TF_DigitacaoPedido>(nullptr);
    // Set before the detail is made, so that code looking for the list through this global while
    // the detail is under construction finds the list of this test.
    F_DigitacaoPedido = lista.Get();
    // Only the form is kept from the result. It is the owner given to nearly all the forms made
    // below, so it has to stay alive until the last row has been checked, although it has a row of
    // its own in the middle of the table.
    TForm* detalhe = CriaDetalhePedido(lista.Get()).Editor;
    // Puts the release of the list at the end of the scope, so it also happens when one of the
    // fatal assertions below returns early. The guard is declared after lista and therefore
    // destroyed before it, which means the reference is still usable when the list is freed.
    TFinally libera([&] { lista->Free(); });

    // Each form made for its row, owned by the detail.
    const std::map<std::string, TCria> cria = {
        {"TF_DigitacaoPedido",
         [&] {
             // The null first member tells the loop to free nothing. The list is the sixth row,
             // and later ones still need it: the makers of TF_DigitacaoPedidoConsultaSaldo and
             // TF_DigitacaoPedidoMover hold a pointer to it as a constructor argument. The guard
             // above frees it instead.
             return std::pair<TComponent*, TComponent*>{nullptr, lista.Get()};
         }},
        {"TF_DigitacaoPedidoDetalhe",
         [&] {
             // Null again, for the same reason and with more at stake. Freeing the detail after
             // its row would leave the makers of the rows that follow, starting with
             // TF_DigitacaoPedidoDetalheProduto, with a dead owner pointer, since they copied the
             // pointer when the map was built.
             return std::pair<TComponent*, TComponent*>{nullptr, detalhe};
         }},
        {"TF_Solicita_Alteracao_Limite_Credito_Detalhe",
         [&] {
             // made by the request list when the list is made
             TComponent* l = New<TF_Solicita_Alteracao_Limite_Credito>(detalhe);
             // Here the two members differ: the request list is what gets freed, and its detail,
             // reached through the global, is what gets searched. The global is read only after
             // the list has been made in the statement before, since making the list is what
             // creates the form it refers to. The list has a row of its own too, made and freed
             // earlier in the table, so this is a second instance.
             return std::pair<TComponent*, TComponent*>{l, F_Solicita_Alteracao_Limite_Credito_Detalhe.Get()};
         }},
        {"TF_DigitacaoPedidoConsultaSaldo", Cria<TF_DigitacaoPedidoConsultaSaldo>(detalhe, lista.Get())},
        {"TF_DigitacaoPedidoMover", Cria<TF_DigitacaoPedidoMover>(detalhe, lista.Get())},
        {"TF_Erro", Cria<TF_Erro>(detalhe)},
        {"TF_ProcessarContabilizacaoInconsistencia", Cria<TF_ProcessarContabilizacaoInconsistencia>(detalhe)},
        {"TF_FiltroGlobal2", Cria<TF_FiltroGlobal2>(detalhe)},
        {"TF_Listagem5", Cria<TF_Listagem5>(detalhe)},
        {"TF_Login_Confirmacao", Cria<TF_Login_Confirmacao>(detalhe)},
        {"TF_MotivoSintegra", Cria<TF_MotivoSintegra>(detalhe)},
        {"TF_PesquisaGlobal", Cria<TF_PesquisaGlobal>(detalhe)},
        {"TF_PesquisaGlobal2", Cria<TF_PesquisaGlobal2>(detalhe)},
        {"TF_PesquisaGlobalXE", Cria<TF_PesquisaGlobalXE>(detalhe)},
        {"TF_PesquisaGlobal5", Cria<TF_PesquisaGlobal5>(detalhe)},
        {"TF_Preview", Cria<TF_Preview>(detalhe)},
        {"TF_RelatorioExportar", Cria<TF_RelatorioExportar>(detalhe)},
        {"TF_Relatorio_Default5", Cria<TF_Relatorio_Default5>(detalhe)},
        {"TF_SEFAZ", Cria<TF_SEFAZ>(detalhe)},
        {"TF_ExpedicaoNovoConsultaClienteSefaz", Cria<TF_ExpedicaoNovoConsultaClienteSefaz>(detalhe)},
        {"TF_ExpedicaoLogin", Cria<TF_ExpedicaoLogin>(detalhe)},
        {"TF_CEP", Cria<TF_CEP>(detalhe)},
        {"TF_AdicionaPedidoRomaneio", Cria<TF_AdicionaPedidoRomaneio>(detalhe)},
        {"TF_AdicionaPedidoRomaneioCarregamento", Cria<TF_AdicionaPedidoRomaneioCarregamento>(detalhe)},
        {"TF_DigitacaoPedidoCancelamento", Cria<TF_DigitacaoPedidoCancelamento>(detalhe)},
        {"TF_DigitacaoPedidoSelecionaRomaneio", Cria<TF_DigitacaoPedidoSelecionaRomaneio>(detalhe)},
        {"TF_DigitacaoPedidoParametroRelatorio", Cria<TF_DigitacaoPedidoParametroRelatorio>(detalhe)},
        {"TF_LiberacaoPreco", Cria<TF_LiberacaoPreco>(detalhe)},
        {"TF_LiberacaoPrecoDetalhe", Cria<TF_LiberacaoPrecoDetalhe>(detalhe)},
        {"TF_LiberacaoPrecoProduto", Cria<TF_LiberacaoPrecoProduto>(detalhe)},
        {"TF_LiberacaoPrecoProdutoPadrao", Cria<TF_LiberacaoPrecoProdutoPadrao>(detalhe)},
        {"TF_Solicita_Alteracao_Limite_Credito", Cria<TF_Solicita_Alteracao_Limite_Credito>(detalhe)},
        {"TF_DigitacaoPedidoCorteProduto", Cria<TF_DigitacaoPedidoCorteProduto>(detalhe)},
        {"TF_DigitacaoPedidoDetalhesRedeLojas", Cria<TF_DigitacaoPedidoDetalhesRedeLojas>(detalhe)},
        {"TF_DigitacaoPedidoDetalheReservaCaixa", Cria<TF_DigitacaoPedidoDetalheReservaCaixa>(detalhe)},
        {"TF_DigitacaoPedidoDetalheReservaPallet", Cria<TF_DigitacaoPedidoDetalheReservaPallet>(detalhe)},
        {"TF_HistoricoTransacaoPagamento", Cria<TF_HistoricoTransacaoPagamento>(detalhe)},
        {"TF_DigitacaoPedidoDetalheProdutoExportacao",
         Cria<TF_DigitacaoPedidoDetalheProdutoExportacao>(detalhe)},
        {"TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao",
         Cria<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(detalhe)},
        {"TF_DigitacaoPedidoDetalheProduto", Cria<TF_DigitacaoPedidoDetalheProduto>(detalhe)},
        {"TF_DigitacaoPedidoListaCortesProdutos", Cria<TF_DigitacaoPedidoListaCortesProdutos>(detalhe)},
        {"TF_CertificadoInspecao", Cria<TF_CertificadoInspecao>(detalhe)},
        {"TF_CertificadoInspecaoAvulsa", Cria<TF_CertificadoInspecaoAvulsa>(detalhe)},
    };
    // Rows run in table order, and a form made for a row is freed before the next row starts.
    // Apart from the list and the detail, which stay throughout, forms of different rows are
    // therefore not alive together.
    for (const Linha& linha : Tabela) {
        // Adds the class of the form to every failure reported in this pass. The bare null
        // assertion below depends on it, having no message of its own to tell which row it was.
        SCOPED_TRACE(linha.Formulario);
        // Turns the literal into a std::string and matches it by content, case included.
        auto it = cria.find(linha.Formulario);
        // Fatal on purpose, because the next step goes through the iterator, and using the end
        // iterator is undefined behaviour. A misspelt form name in a row shows up here.
        ASSERT_NE(it, cria.end()) << "no way to make " << linha.Formulario;
        // The call is what makes the form, or hands over the shared one. From here on criado is
        // only for freeing and formulario only for looking at; for the request detail they are two
        // different forms, and for the list and the order detail criado is null.
        auto [criado, formulario] = it->second();
        // Procura and the class check both dereference this pointer. It guards mainly the makers
        // that take the form from elsewhere, such as the request detail read from a global.
        ASSERT_NE(formulario, nullptr);
        // Catches a map entry whose key and maker do not belong together. The components alone
        // cannot always tell: the box and pallet reservation rows share one list, so with their
        // makers exchanged every name would still be found and only this comparison would fail.
        EXPECT_EQ(formulario->ClassName(), linha.Formulario);
        // Groups are independent of each other. Splitting a class over two groups, or listing a
        // name twice, would repeat work but not change the outcome.
        for (const Grupo& c : linha.Componentes) {
            // A new stream for each group, since the previous one has run to its end and would
            // refuse further reads.
            std::istringstream nomes(c.Nomes);
            // Extraction skips any run of blanks and stops the loop when no word is left, so the
            // trailing blanks of joined literals yield no empty name. "Senha Usuario" gives two
            // passes, and an empty list would give none and so check nothing.
            for (std::string nome; nomes >> nome;) {
                // Each name starts again from the form, so the order of names and groups in a row
                // does not matter.
                TComponent* k = Procura(formulario, nome);
                // Null is handled first because the class check reads through k. The two branches
                // give separate messages: an absent component is reported with the class it should
                // have, and a present one of another class with both class names.
                if (k == nullptr)
                    ADD_FAILURE() << linha.Formulario << " has no " << nome << " (" << c.Classe << ")";
                else
                    EXPECT_EQ(k->ClassName(), c.Classe) << linha.Formulario << "." << nome;
            }
        }
        // Done only after the last name of the row, since formulario is either this same form or
        // one made along with it. Freeing now also keeps the forms from piling up as components of
        // the order detail until the end of the test.
        if (criado != nullptr) criado->Free();
    }
    // Every form of the library has its row.
    for (const auto& [classe, _] : cria)
        EXPECT_TRUE(std::any_of(std::begin(Tabela), std::end(Tabela), [&](const Linha& l) {
            // The key is a std::string, so this compares the text of the names and not the
            // addresses of two literals. The loop reads only the keys and makes no form. It is the
            // reverse of the lookup above: that one finds rows without a maker, this one finds
            // makers without a row, whose form would otherwise go unchecked while the test passed.
            return classe == l.Formulario;
        })) << classe;
}

}  // namespace
