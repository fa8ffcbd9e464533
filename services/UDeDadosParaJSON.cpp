#include "services/UDeDadosParaJSON.h"

TListaDeDadosParaJSON* ListaTituloSacado = nullptr;
TListaDeDadosParaJSON* ListaTipoImpressao = nullptr;
TListaDeDadosParaJSON* ListaCedente = nullptr;
TListaDeDadosParaJSON* ListaConta = nullptr;
TListaDeDadosParaJSON* ListaConvenio = nullptr;

namespace {
struct TCampo {
    const char* Api;
    const char* Coluna;  // "" when no dataset column supplies it
    TJSONTipoCampo Tipo = tpString;
};

constexpr TCampo kTituloSacado[] = {
    {"TituloLocalPagamento", "LOCAL_PAGAMENTO"},
    {"CedenteContaNumero", "CONTA_CORRENTE_DEFAULT"},
    {"CedenteContaNumeroDV", "DIGITO_CONTA_CORRENTE_DEFAULT"},
    {"CedenteConvenioNumero", "ID_ESPECIE_COBRANCA"},
    {"CedenteContaCodigoBanco", "CODIGO_BANCO"},
    {"SacadoCPFCNPJ", "CNPJ_CLIENTE"},
    {"SacadoEmail", "EMAIL_FINANCEIRO"},
    {"SacadoEnderecoNumero", "ENDERECO_NUMERO_PLUGBOLETO"},
    {"SacadoEnderecoBairro", "BAIRRO"},
    {"SacadoEnderecoCep", "CEP"},
    {"SacadoEnderecoCidade", "CIDADE"},
    {"SacadoEnderecoComplemento", "COMPLEMENTO_CEDENTE"},
    {"SacadoEnderecoLogradouro", "ENDERECO"},
    {"SacadoEnderecoPais", "SacadoEnderecoPais"},
    {"SacadoEnderecoUf", "UF"},
    {"SacadoNome", "NOME_CLIENTE"},
    {"SacadoTelefone", "SacadoTelefone"},
    {"SacadoCelular", "SacadoCelular"},
    {"TituloDataEmissao", "DATA_EMISSAO"},
    {"TituloDataVencimento", "DATA_VENCIMENTO"},
    {"TituloNossoNumero", "NUMERO_TITULO_BANCO"},
    {"TituloNumeroDocumento", "NUMERO_TITULO"},
    {"TituloValor", "VALOR", tpMoney},
    {"TituloAceite", "ACEITE_COBRANCA"},
    {"TituloDocEspecie", "TituloDocEspecie"},
    {"TituloCodDesconto", ""},
    {"TituloDataDesconto", "DATA_DESCONTO"},
    {"TituloValorDescontoTaxa", "DESCONTO"},
    {"TituloCodDesconto2", ""},
    {"TituloDataDesconto2", ""},
    {"TituloValorDescontoTaxa2", ""},
    {"TituloCodigoJuros", ""},
    {"TituloDataJuros", ""},
    {"TituloValorJuros", ""},
    {"TituloCodigoMulta", "TituloCodigoMulta"},
    {"TituloDataMulta", "TituloDataMulta"},
    {"TituloValorMultaTaxa", "MULTA"},
    {"titulocodprotesto", "CODIGO_PROTESTO"},
    {"TituloPrazoProtesto", "DIAS_PROTESTO"},
    {"TituloCodBaixaDevolucao", ""},
    {"TituloPrazoBaixa", ""},
    {"TituloSacadorAvalista", ""},
    {"TituloSacadorAvalistaEndereco", ""},
    {"TituloSacadorAvalistaCidade", ""},
    {"TituloSacadorAvalistaCEP", ""},
    {"TituloSacadorAvalistaUF", ""},
    {"TituloInscricaoSacadorAvalista", ""},
    {"TituloEmissaoBoleto", ""},
    {"TituloCategoria", ""},
    {"TituloPostagemBoleto", ""},
    {"TituloCodEmissaoBloqueto", ""},
    {"TituloOutrosAcrescimos", ""},
    {"TituloInformacoesAdicionais", ""},
    {"TituloInstrucoes", ""},
    {"TituloParcela", ""},
    {"TituloVariacaoCarteira", ""},
    {"TituloCodigoReferencia", ""},
    {"TituloTipoCobranca", ""},
    {"hibrido", "hibrido", tpBoolean},
};

constexpr TCampo kCedente[] = {
    {"CedenteRazaoSocial", ""},        {"CedenteNomeFantasia", ""},   {"CedenteCPFCNPJ", ""},
    {"CedenteEnderecoLogradouro", ""}, {"CedenteEnderecoNumero", ""}, {"CedenteEnderecoComplemento", ""},
    {"CedenteEnderecoBairro", ""},     {"CedenteEnderecoCEP", ""},    {"CedenteEnderecoCidadeIBGE", ""},
    {"CedenteTelefone", ""},           {"CedenteEmail", ""},
};
constexpr TCampo kConta[] = {
    {"ContaCodigoBanco", ""},
    {"ContaAgencia", ""},
    {"ContaAgenciaDV", ""},
    {"ContaNumero", ""},
    {"ContaNumeroDV", ""},
    {"ContaTipo", ""},
    {"ContaCodigoBeneficiario", ""},
    {"ContaCodigoEmpresa", ""},
    {"ContaValidacaoAtiva", "", tpBoolean},
    {"ContaImpressaoAtualizada", "", tpBoolean},
};
constexpr TCampo kConvenio[] = {
    {"ConvenioNumero", ""},
    {"ConvenioDescricao", ""},
    {"ConvenioCarteira", ""},
    {"ConvenioEspecie", ""},
    {"ConvenioPadraoCNAB", ""},
    {"ConvenioReiniciarDiariamente", "", tpBoolean},
    {"ConvenioNumeroRemessa", ""},
    {"ConvenioUtilizaVan", "", tpBoolean},
    {"Conta", "", tpInteger},
    {"ConvenioDensidaDeRemessa", "", tpInteger},
    {"ConvenioApiId", ""},
    {"ConvenioApiKey", ""},
    {"ConvenioApiSecret", ""},
    {"ConvenioEstacao", ""},
    {"ConvenioNossoNumeroBanco", "", tpBoolean},
};

// Lists 3 to 5: keyed by the API field, entries without column and API names.
template <size_t N>
std::unique_ptr<TListaDeDadosParaJSON> PorCampoApi(const TCampo (&campos)[N]) {
    auto l = std::make_unique<TListaDeDadosParaJSON>();
    for (const TCampo& c : campos) l->emplace_back(c.Api, std::make_unique<TDeDadosParaJSON>("", "", c.Tipo));
    return l;
}

// The lists while the library is loaded, owned here; the unit's pointers name them.
struct TListas {
    std::unique_ptr<TListaDeDadosParaJSON> TituloSacado, TipoImpressao, Cedente, Conta, Convenio;
};
std::unique_ptr<TListas> listas;

void Publica(const TListas* l) {
    ListaTituloSacado = l ? l->TituloSacado.get() : nullptr;
    ListaTipoImpressao = l ? l->TipoImpressao.get() : nullptr;
    ListaCedente = l ? l->Cedente.get() : nullptr;
    ListaConta = l ? l->Conta.get() : nullptr;
    ListaConvenio = l ? l->Convenio.get() : nullptr;
}

}  // namespace

void InicializaDeDadosParaJSON() {
    auto l = std::make_unique<TListas>();
    l->TituloSacado = std::make_unique<TListaDeDadosParaJSON>();
    for (const TCampo& c : kTituloSacado)
        l->TituloSacado->emplace_back(c.Coluna, std::make_unique<TDeDadosParaJSON>(c.Coluna, c.Api, c.Tipo));
    l->TipoImpressao = std::make_unique<TListaDeDadosParaJSON>();
    l->TipoImpressao->emplace_back(
        "TIPO_IMPRESSAO_PLUGBOLETO",
        std::make_unique<TDeDadosParaJSON>("TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger));
    l->Cedente = PorCampoApi(kCedente);
    l->Conta = PorCampoApi(kConta);
    l->Convenio = PorCampoApi(kConvenio);
    listas = std::move(l);
    Publica(listas.get());
}

void FinalizaDeDadosParaJSON() {
    Publica(nullptr);
    listas.reset();
}
