// The writer and reader over the load-and-order contract's own tables (WSCargas): fragments
// written by hand from the contract's tables, and the reader's answers to real-shaped messages.
#include "contracts/freight/WSCargas.h"

#include <gtest/gtest.h>

#include <functional>

#include "soap/Xml.h"
#include "tests/support/xml/XmlLint.h"

namespace {

namespace w = contracts::wscargas;
using soap::TRemotable;

#define DC "http://schemas.datacontract.org/2004/07/"
#define ARR "http://schemas.microsoft.com/2003/10/Serialization/Arrays"
#define XSI "http://www.w3.org/2001/XMLSchema-instance"
#define XSD "http://www.w3.org/2001/XMLSchema"
#define WS_CARGA DC "Dominio.ObjetosDeValor.WebService.Carga"

struct Golden {
    const char* name;
    const soap::ClassDesc* cls;
    std::function<void(TRemotable&)> set;
    const char* xml;
};

TEST(WSCargasXml, GoldenFragments) {
    const Golden cases[] = {
        {"an empty NumeroCarga", &w::CargaIntegracao2_Desc,
         [](TRemotable& c) { c.Set("NumeroCarga", String()); },
         "<n1:CargaIntegracao xmlns:n1=\"" WS_CARGA "\"><n1:NumeroCarga/></n1:CargaIntegracao>"},
        {"ProtocoloCotacao beyond 32 bits", &w::CargaIntegracao2_Desc,
         [](TRemotable& c) { c.Set("ProtocoloCotacao", Int64{4294967296}); },
         "<n1:CargaIntegracao xmlns:n1=\"" WS_CARGA "\"><n1:ProtocoloCotacao>4294967296</n1:ProtocoloCotacao>"
         "</n1:CargaIntegracao>"},
        {"Protocolos: RastreamentoPedido before protocoloIntegracaoCarga", &w::Protocolos4_Desc,
         [](TRemotable& p) {
             p.Set("protocoloIntegracaoCarga", Integer{5});
             p.Set("RastreamentoPedido", String("R1"));
         },
         "<n1:Protocolos xmlns:n1=\"" WS_CARGA "\"><n1:RastreamentoPedido>R1</n1:RastreamentoPedido>"
         "<n1:protocoloIntegracaoCarga>5</n1:protocoloIntegracaoCarga></n1:Protocolos>"},
        {"an unset Booking writes every member", &w::Booking2_Desc, [](TRemotable&) {},
         "<n1:Booking xmlns:n1=\"" WS_CARGA "\" xmlns:i=\"" XSI "\"><n1:ProtocolReferenceIntegration/>"
         "<n1:ClientReference/><n1:Reference/><n1:ModeOfTransport>0</n1:ModeOfTransport>"
         "<n1:TypeOfTransport>0</n1:TypeOfTransport><n1:Status i:nil=\"true\"/><n1:Portage i:nil=\"true\"/>"
         "<n1:Container i:nil=\"true\"/></n1:Booking>"},
        {"BookingPortageRoutingInformation's names and order", &w::BookingPortageRoutingInformation2_Desc,
         [](TRemotable&) {},
         "<n1:BookingPortageRoutingInformation xmlns:n1=\"" WS_CARGA "\"><n1:RoutingCode>0</n1:RoutingCode>"
         "<n1:VoyageNo>0</n1:VoyageNo><n1:VesselName/><n1:PortOfoadingLocation/>"
         "<n1:PortOfLoading>0001-01-01T00:00:00</n1:PortOfLoading><n1:PortOfDischargLocation/>"
         "<n1:PortOfDischarge>0001-01-01T00:00:00</n1:PortOfDischarge></"
         "n1:BookingPortageRoutingInformation>"},
        {"DadosTransporteMaritimo with Incoterm alone", &w::DadosTransporteMaritimo2_Desc,
         [](TRemotable& d) { d.Set("Incoterm", String("FOB")); },
         "<n1:DadosTransporteMaritimo xmlns:n1=\"" WS_CARGA "\"><n1:Incoterm>FOB</n1:Incoterm>"
         "</n1:DadosTransporteMaritimo>"},
        {"DiasRestricaoEntrega Segunda, Sexta", &w::CargaIntegracao2_Desc,
         [](TRemotable& c) {
             c.SetList("DiasRestricaoEntrega", soap::MakeList(soap::TEnumValue{1}, soap::TEnumValue{5}));
         },
         "<n1:CargaIntegracao xmlns:n1=\"" WS_CARGA "\" xmlns:n2=\"" DC
         "Dominio.ObjetosDeValor.Embarcador.Enumeradores\"><n1:DiasRestricaoEntrega><n2:DiaSemana>Segunda"
         "</n2:DiaSemana><n2:DiaSemana>Sexta</n2:DiaSemana></n1:DiasRestricaoEntrega></n1:CargaIntegracao>"},
        {"CTe.ProtocolosDePedidos: three int items", &w::CTe4_Desc,
         [](TRemotable& c) {
             c.SetList("ProtocolosDePedidos", soap::MakeList(Integer{1}, Integer{2}, Integer{3}));
         },
         "<n1:CTe xmlns:n1=\"" DC "Dominio.ObjetosDeValor.WebService.CTe\" xmlns:n2=\"" ARR
         "\"><n1:ProtocolosDePedidos><n2:int>1</n2:int><n2:int>2</n2:int><n2:int>3</n2:int>"
         "</n1:ProtocolosDePedidos></n1:CTe>"},
        {"Cliente.Cidades empty is written", &w::Cliente2_Desc,
         [](TRemotable& c) { c.SetList("Cidades", {}); },
         "<n1:Cliente xmlns:n1=\"" DC "Dominio.ObjetosDeValor\"><n1:Cidades/></n1:Cliente>"},
        {"Cliente.Cidades: anyType items with their types", &w::Cliente2_Desc,
         [](TRemotable& c) { c.SetList("Cidades", soap::MakeList(Variant("Lages"), Variant(4209300))); },
         "<n1:Cliente xmlns:n1=\"" DC "Dominio.ObjetosDeValor\" xmlns:n2=\"" ARR "\" xmlns:i=\"" XSI
         "\" xmlns:x=\"" XSD "\"><n1:Cidades><n2:anyType i:type=\"x:string\">Lages</n2:anyType>"
         "<n2:anyType i:type=\"x:int\">4209300</n2:anyType></n1:Cidades></n1:Cliente>"},
        {"Poupança in UTF-8", &w::DadosBancarios2_Desc,
         [](TRemotable& d) { d.Set("TipoContaBanco", soap::TEnumValue{2}); },
         "<n1:DadosBancarios xmlns:n1=\"" DC "Dominio.ObjetosDeValor.Embarcador.Pessoas\">"
         "<n1:TipoContaBanco>Poupan\xC3\xA7"
         "a</n1:TipoContaBanco></n1:DadosBancarios>"},
    };
    for (const Golden& g : cases) {
        auto object = TRemotable::Create(*g.cls);
        g.set(*object);
        std::string xml = soap::WriteXml(*object);
        EXPECT_EQ(xml, g.xml) << g.name;
        EXPECT_STRICT_XML(xml);
        EXPECT_EQ(soap::WriteXml(*soap::ReadXml(*g.cls, xml)), xml) << g.name;
    }
}

TEST(WSCargasXml, ARecordWithTwoMembersHasExactlyThosePresent) {
    auto c = soap::ReadXml(w::CargaIntegracao2_Desc,
                           "<a:CargaIntegracao xmlns:a=\"" WS_CARGA
                           "\"><a:NumeroCarga>C-1</a:NumeroCarga>"
                           "<a:ProtocoloCarga>991</a:ProtocoloCarga></a:CargaIntegracao>");
    ASSERT_EQ(c->MemberCount(), 269u);
    std::size_t present = 0;
    for (std::size_t i = 0; i < c->MemberCount(); ++i) present += c->IsSpecified(i);
    EXPECT_EQ(present, 2u);
    EXPECT_TRUE(c->IsSpecified("NumeroCarga"));
    EXPECT_TRUE(c->IsSpecified("ProtocoloCarga"));
    EXPECT_EQ(soap::WriteXml(*c), "<n1:CargaIntegracao xmlns:n1=\"" WS_CARGA
                                  "\"><n1:NumeroCarga>C-1</n1:NumeroCarga>"
                                  "<n1:ProtocoloCarga>991</n1:ProtocoloCarga></n1:CargaIntegracao>");
}

TEST(WSCargasXml, RefusedMessagesFailCleanly) {
    std::string deep = "<CargaIntegracao><Fronteira>";
    for (int i = 0; i < 10000; ++i) deep += "<FronteiraOutroLado>";
    for (int i = 0; i < 10000; ++i) deep += "</FronteiraOutroLado>";
    deep += "</Fronteira></CargaIntegracao>";
    struct Case {
        const char* name;
        std::string xml;
        const char* message;
    } cases[] = {
        {"unknown enumeration text",
         "<CargaIntegracao><Remetente><Nome>x</Nome></Remetente><AcondicionamentoCarga>Solto</"
         "AcondicionamentoCarga>"
         "</CargaIntegracao>",
         "CargaIntegracao2.AcondicionamentoCarga: \"Solto\" is no value of the enumeration "
         "AcondicionamentoCarga"},
        {"DOCTYPE", "<!DOCTYPE CargaIntegracao SYSTEM \"file:///etc/passwd\"><CargaIntegracao/>",
         "document type declaration"},
        {"10,000 nested FronteiraOutroLado", deep, "nests elements deeper than"},
    };
    for (const Case& c : cases) {
        try {
            soap::ReadXml(w::CargaIntegracao2_Desc, c.xml);
            ADD_FAILURE() << c.name << ": read";
        } catch (const soap::ESOAPDomConvertError& e) {
            EXPECT_NE(e.Message.find(c.message), std::string::npos) << c.name << ": " << e.Message;
        }
    }
}

}  // namespace
