// libFuzzer target: any bytes read as a load integration record (`CargaIntegracao2`) by the
// streaming reader (ReadXml) and by the tree reader (pugixml's document walked by XmlReader) have
// the same outcome: both refuse with ESOAPDomConvertError, or both give a record, and the two
// records write to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "contracts/freight/WSCargas.h"
#include "soap/Xml.h"
#include "soap/XmlCodec.h"

namespace {

TOwned<soap::TRemotable> Read(bool streamed, const soap::ClassDesc& cls, std::string_view xml,
                              String& error) {
    try {
        return streamed ? soap::ReadXml(cls, xml) : soap::ReadXmlTree(cls, xml);
    } catch (const soap::ESOAPDomConvertError& e) {
        error = e.Message;
        return nullptr;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    const soap::ClassDesc& cls = contracts::wscargas::CargaIntegracao2_Desc;
    String streamError, treeError;
    TOwned<soap::TRemotable> streamed = Read(true, cls, xml, streamError);
    TOwned<soap::TRemotable> tree = Read(false, cls, xml, treeError);
    if (!streamed != !tree) {
        std::fprintf(stderr, "outcomes differ: streamed %s, tree %s\n",
                     streamed ? "read" : streamError.c_str(), tree ? "read" : treeError.c_str());
        std::abort();
    }
    if (streamed && soap::WriteXml(*streamed) != soap::WriteXml(*tree)) {
        std::fprintf(stderr, "records differ:\n%s\n%s\n", soap::WriteXml(*streamed).c_str(),
                     soap::WriteXml(*tree).c_str());
        std::abort();
    }
    return 0;
}
