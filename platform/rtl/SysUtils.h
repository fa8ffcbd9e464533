// Exceptions of the run-time library. Exception is the root of everything the system raises;
// EAbort is the silent abort that the application's dispatch boundary swallows.
#pragma once

#include <exception>

#include "rtl/System.h"

class Exception : public std::exception, public TObject {
    TORVA_CLASS(Exception, TObject)
public:
    explicit Exception(String message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    String Message;
};

class EAbort : public Exception {
    TORVA_CLASS(EAbort, Exception)
public:
    EAbort() : Exception("Operation aborted") {}
    explicit EAbort(String message) : Exception(std::move(message)) {}
};

// Raises the silent abort.
[[noreturn]] void Abort();

class EConvertError : public Exception {
    TORVA_CLASS(EConvertError, Exception)
public:
    using Exception::Exception;
};

// A database error. ErrorCode is the Oracle code as a positive number (1 for ORA-00001, 20001 for
// ORA-20001), 0 when the error did not come from the server; Message is the full text as Oracle
// shows it ("ORA-00001: unique constraint (...) violated").
class EDatabaseError : public Exception {
    TORVA_CLASS(EDatabaseError, Exception)
public:
    explicit EDatabaseError(String message, int errorCode = 0)
        : Exception(std::move(message)), ErrorCode(errorCode) {}
    int ErrorCode;
};
