// An empty shared library: the baseline against which loading libtorva_vendas.so is measured.
extern "C" int torva_empty_marker() {
    return 0;
}
