#include "services/WS_CEP.h"

#include "services/ConfiguracaoServicos.h"
#include "services/LeituraResposta.h"
#include "soap/Registry.h"
#include "soap/RpcInvoke.h"

namespace WS_CEP {

namespace {
using W = soap::TypeWord;
#define NS_AWS "urn:ActionWebService"

constinit const soap::MemberDesc CepStruct_Members[] = {
    {"cod_munic", nullptr, {W::String}},  {"cep", nullptr, {W::String}},
    {"endereco", nullptr, {W::String}},   {"uf", nullptr, {W::String}},
    {"nome_munic", nullptr, {W::String}}, {"bairro", nullptr, {W::String}},
};
}  // namespace

constinit const soap::ClassDesc CepStruct_Desc{"CepStruct", nullptr,           NS_AWS, nullptr,
                                               false,       CepStruct_Members, 6};
constinit const soap::ArrayDesc CepStructArray_Desc{
    "CepStructArray", nullptr, NS_AWS, {W::Class, &CepStruct_Desc}, "CepStruct"};

namespace {
const soap::TypeRef kArray{W::Array, nullptr, nullptr, &CepStructArray_Desc};
// pHashAut is the installation's credential: shown only redacted (contracts::RedactSecrets).
#define HASH_AUT \
    { "pHashAut", {W::String}, soap::ParamDirection::In, false, nullptr, nullptr, 0, true }
constinit const soap::ParamDesc ConsultaCep_Params[] = {
    HASH_AUT, {"cep", {W::String}}, {"pInfo", {W::String}}};
constinit const soap::ParamDesc ConsultaEndereco_Params[] = {HASH_AUT,
                                                             {"endereco", {W::String}},
                                                             {"bairro", {W::String}},
                                                             {"nome_munic", {W::String}},
                                                             {"uf", {W::String}},
                                                             {"limit", {W::Integer}},
                                                             {"pInfo", {W::String}}};
constinit const soap::OperationDesc IVTQCep_Ops[] = {
    {"ConsultaCep", ConsultaCep_Params, 3, {W::Array, nullptr, nullptr, &CepStructArray_Desc}, "return"},
    {"ConsultaEndereco",
     ConsultaEndereco_Params,
     7,
     {W::Array, nullptr, nullptr, &CepStructArray_Desc},
     "return"},
    // The generic application-server operations of the service's run time; never called.
    {"AS_ApplyUpdates"},
    {"AS_GetRecords"},
    {"AS_DataRequest"},
    {"AS_GetProviderNames"},
    {"AS_GetParams"},
    {"AS_RowRequest"},
    {"AS_Execute"},
};
#undef HASH_AUT
}  // namespace

constinit const soap::InterfaceTable IVTQCep_Table{{"IVTQCep", "{8C3B8E5A-3C71-4F0B-9A52-0B1C6F4E7A11}", 9},
                                                   "urn:U_VTQ-IVTQCep",
                                                   "utf-8",
                                                   "urn:U_VTQ-IVTQCep#%operationName%",
                                                   soap::ioHasDefaultSOAPAction,
                                                   IVTQCep_Ops,
                                                   9};

namespace {
// The service's list, each value read by its kind (resposta::): the postal code eight digits, the
// IBGE city code seven, the state a code of two letters, the names texts (composed). An answer
// holding a value not of its kind is refused whole, so that nothing of it reaches the host's tables
// or the search grid.
CepStructArray LeLista(const soap::Value& v) {
    CepStructArray r;
    try {
        for (const soap::Value& item : std::get<soap::ValueList>(v)) {
            const auto& obj = std::get<TOwned<soap::TRemotable>>(item);
            if (!obj) continue;
            auto campo = [&obj](const char* nome) {
                return obj->IsSpecified(nome) ? obj->Get<String>(nome) : String();
            };
            CepStruct c;
            // a postal code without a city of its own (a state's general code) names no IBGE code
            const String municipio = campo("cod_munic");
            if (!resposta::Vazio(municipio)) c.cod_munic = resposta::Digitos("cod_munic", municipio, 7);
            if (!c.cod_munic.empty() && c.cod_munic.size() != 7)
                throw resposta::EValorInvalido("cod_munic", c.cod_munic);
            c.cep = resposta::Digitos("cep", campo("cep"), 8);
            if (c.cep.size() != 8) throw resposta::EValorInvalido("cep", c.cep);
            c.endereco = resposta::Texto("endereco", campo("endereco"));
            c.uf = resposta::Codigo("uf", campo("uf"));
            if (!c.uf.empty() &&
                (c.uf.size() != 2 || c.uf.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != String::npos))
                throw resposta::EValorInvalido("uf", c.uf);
            c.nome_munic = resposta::Texto("nome_munic", campo("nome_munic"));
            c.bairro = resposta::Texto("bairro", campo("bairro"));
            r.push_back(std::move(c));
        }
    } catch (const resposta::EValorInvalido& e) {
        if (e.Nome == "cep")
            throw Exception("O serviço de CEP respondeu um CEP inválido (\"" + e.Valor +
                            "\"): um CEP tem 8 dígitos. A resposta foi recusada; tente consultar novamente.");
        throw Exception("O serviço de CEP respondeu em " + e.Nome + " \"" + e.Valor +
                        "\", que não é do seu tipo. A resposta foi recusada; tente consultar novamente.");
    }
    return r;
}
}  // namespace

}  // namespace WS_CEP

CepStructArray IVTQCep::ConsultaCep(const String& pHashAut, const String& cep, const String& pInfo) {
    CepStructArray r =
        WS_CEP::LeLista(soap::InvokeRpc(*http_, WS_CEP::IVTQCep_Table, "ConsultaCep",
                                        soap::MakeList(String(pHashAut), String(cep), String(pInfo))));
    // an answer about another postal code than the one asked is not this one's
    for (const CepStruct& c : r)
        if (c.cep != cep)
            throw Exception("O serviço de CEP respondeu pelo CEP " + c.cep + " à consulta do CEP " + cep +
                            ". A resposta foi recusada; tente consultar novamente.");
    return r;
}

CepStructArray IVTQCep::ConsultaEndereco(const String& pHashAut, const String& endereco, const String& bairro,
                                         const String& nome_munic, const String& uf, int limit,
                                         const String& pInfo) {
    return WS_CEP::LeLista(
        soap::InvokeRpc(*http_, WS_CEP::IVTQCep_Table, "ConsultaEndereco",
                        soap::MakeList(String(pHashAut), String(endereco), String(bairro), String(nome_munic),
                                       String(uf), Integer(limit), String(pInfo))));
}

std::unique_ptr<IVTQCep> GetIVTQCep(bool UseWSDL, const String& Addr,
                                    std::unique_ptr<soap::THTTPReqResp> HTTPRIO) {
    const TConfiguracaoServicos& config = ConfiguracaoServicos();
    if (!HTTPRIO) {
        HTTPRIO = std::make_unique<soap::THTTPReqResp>();
        HTTPRIO->Timeouts = config.Timeouts;
        HTTPRIO->CaFile = config.Autoridades;
    }
    if (!Addr.empty())
        HTTPRIO->URL = Addr;
    else {
        if (config.EnderecoCep.empty())
            throw Exception("Endereço do serviço de CEP não configurado ([WS_CEP] Endereco).");
        String base = config.EnderecoCep;
        while (!base.empty() && base.back() == '/') base.pop_back();
        HTTPRIO->URL = base + (UseWSDL ? WS_CEP::kCaminhoWsdl : WS_CEP::kCaminhoSoap);
    }
    // Every call carries the installation's pHashAut: it goes to the configured server only.
    HTTPRIO->BodyCarriesSecret = true;
    return std::make_unique<IVTQCep>(std::move(HTTPRIO));
}
