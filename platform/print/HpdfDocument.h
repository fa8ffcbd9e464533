// A libharu document that frees itself and turns libharu's error callback into an exception: the
// one guard of the PDF writers of platform/print and platform/report (the only layers that may
// include libharu).
#pragma once

#include <hpdf.h>

#include "rtl/SysUtils.h"
#include "rtl/WholeFile.h"

class THpdfDocument {
  public:
    THpdfDocument() : doc_(HPDF_New(OnError, &error_)) {}
    ~THpdfDocument() {
        if (doc_ != nullptr) HPDF_Free(doc_);
    }
    THpdfDocument(const THpdfDocument&) = delete;
    THpdfDocument& operator=(const THpdfDocument&) = delete;

    // Raises E when libharu could not start the document.
    template <class E = Exception>
    void Require() const {
        if (doc_ == nullptr) throw E("PDF: libharu could not start a document");
    }
    HPDF_Doc Get() const { return doc_; }
    // Raises E naming what was being done when libharu reported an error since the document began.
    template <class E = Exception>
    void Check(const String& what) const {
        if (error_.error != HPDF_OK)
            throw E(what + ": libharu error 0x" + IntToHex(static_cast<Int64>(error_.error), 4) +
                    " (detail " + IntToStr(static_cast<Int64>(error_.detail)) + ")");
    }

    // Writes the document into a file being written whole, raising E when it cannot be made or
    // written (libharu's own file writer does not report a full disk: the bytes are made in memory).
    template <class E = Exception>
    void Save(TWholeFileWriter& file) const {
        HPDF_SaveToStream(doc_);
        Check<E>("PDF " + file.Target());
        String bytes(HPDF_GetStreamSize(doc_), '\0');
        HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes.size());
        if (size > 0) HPDF_ReadFromStream(doc_, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
        Check<E>("PDF " + file.Target());
        bytes.resize(size);
        try {
            file.Write(bytes);
        } catch (const EInOutError& e) {
            throw E(e.Message);
        }
    }

  private:
    struct TError {
        HPDF_STATUS error = HPDF_OK;
        HPDF_STATUS detail = 0;
    };
    static void OnError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
        auto* e = static_cast<TError*>(data);
        if (e->error == HPDF_OK) {
            e->error = error;
            e->detail = detail;
        }
    }
    TError error_;
    HPDF_Doc doc_;
};
