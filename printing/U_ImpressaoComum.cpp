#include "printing/U_ImpressaoComum.h"

#include "framework/Rotinas.h"
#include "rtl/Unicode.h"

String TextoPeso(double Valor) {
    return AlinhaDireita(FormatFloat(",0.000", Valor), 15);
}

String TextoQuantidade(double Valor) {
    return AlinhaDireita(FormatFloat(",0.00", Valor), 10);
}

String DiaData(TDateTime Data) {
    if (static_cast<double>(Data) <= 0) return "";
    return FormatDateTime("dd", Data);
}

String MesData(TDateTime Data) {
    if (static_cast<double>(Data) <= 0) return "";
    return NomeMes(DecodificaDataHora(Data).Mes);
}

String AnoData(TDateTime Data, bool DoisDigitos) {
    if (static_cast<double>(Data) <= 0) return "";
    return FormatDateTime(DoisDigitos ? "yy" : "yyyy", Data);
}

String TextoObservacao(const String& Memo, const String& ObservacaoPedido, bool Untrimmed) {
    return Trim((Untrimmed ? Memo : Trim(Memo)) + " " + ObservacaoPedido);
}

String InicioTexto(const String& Texto, int Largura) {
    return Texto.substr(0, unicode::CharOffset(Texto, static_cast<size_t>(std::max(Largura, 0))));
}

String RestoTexto(const String& Texto, int Largura) {
    return Texto.substr(unicode::CharOffset(Texto, static_cast<size_t>(std::max(Largura, 0))));
}
