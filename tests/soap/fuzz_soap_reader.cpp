// libFuzzer target: any bytes read as a load integration record (`CargaIntegracao2`) either fail
// with ESOAPDomConvertError, freeing what was built, or give a record that writes, reads back and
// writes again to the same text. The same bytes read as a whole document/literal answer envelope
// fail with ESOAPDomConvertError or a fault, or give a record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "contracts/freight/WSCargas.h"
#include "soap/Envelope.h"
#include "soap/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    const soap::ClassDesc& cls = contracts::wscargas::CargaIntegracao2_Desc;
    try {
        soap::ReadDocumentResponse(cls, xml);
    } catch (const soap::ESOAPDomConvertError&) {
    } catch (const soap::ERemotableException&) {
    }
    TOwned<soap::TRemotable> record;
    try {
        record = soap::ReadXml(cls, xml);
    } catch (const soap::ESOAPDomConvertError&) {
        return 0;
    }
    String first = soap::WriteXml(*record);
    String second = soap::WriteXml(*soap::ReadXml(cls, first));
    if (first != second) std::abort();
    return 0;
}
