// libFuzzer target: any bytes read as a SOAP answer, in both styles, either fail with
// ESOAPDomConvertError (not a safe envelope) or ERemotableException (a Fault), or give values
// (which decode into a record or are refused cleanly); a document/literal record read from them
// travels in a request envelope and back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "contracts/freight/WSCargas.h"
#include "soap/Encoded.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    const soap::ClassDesc& cls = contracts::wscargas::CargaIntegracao2_Desc;
    try {
        for (const soap::TSoapValue& v : soap::ReadRpcResponse(xml)) {
            try {
                soap::DecodeObject(v, cls);  // encoded values into a record, or refused cleanly
            } catch (const soap::ESOAPDomConvertError&) {
            }
        }
    } catch (const soap::ESOAPDomConvertError&) {
    } catch (const soap::ERemotableException&) {
    }
    TOwned<soap::TRemotable> record;
    try {
        record = soap::ReadDocumentResponse(cls, xml);
    } catch (const soap::ESOAPDomConvertError&) {
        return 0;
    } catch (const soap::ERemotableException&) {
        return 0;
    }
    String first = soap::WriteXml(*record);
    String second = soap::WriteXml(*soap::ReadDocumentResponse(cls, soap::BuildDocumentRequest(*record)));
    if (first != second) std::abort();
    return 0;
}
