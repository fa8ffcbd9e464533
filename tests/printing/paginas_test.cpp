// Every print entry's printer bytes read as an Epson printer reads them: torva-host prints the
// layout on the demo database with 26 more rows of 100-character accented descriptions (pages full
// and broken), and the ESC/P bytes are decoded into texts at their page, line and place in inches.
// A page must be readable: no byte from 0x80 unless the job selected a table that holds it (and
// then the accents read back through that code page), no text running into another one's printed
// characters, no footer item on a line that holds a body row, every line within the form, no text
// past the form's width, and the paper never fed backwards (a 9-pin printer cannot on a tractor
// form, a 24-pin one counts the reverse feed in its own unit).
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// ---- the printer's reading of ESC/P ----------------------------------------------------------

// A run of characters the printer prints from one horizontal position.
struct Texto {
    int Pagina = 1, Linha = 1;
    double De = 0;      // inches from the left margin
    double Passo = 10;  // characters per inch
    std::string Bytes;  // as sent
    std::string Lido;   // as the printer's table reads it (UTF-8)
    // Where its i-th character starts.
    double Em(size_t i) const { return De + static_cast<double>(i) / Passo; }
};

struct Leitura {
    std::vector<Texto> Textos;
    std::map<int, int> LinhasDaPagina;  // form length (ESC C) in force on each page
    std::vector<std::string> Faltas;    // bytes the printer cannot read as sent
    std::vector<std::string> Recuos;    // reverse feeds (ESC j), where each was sent
};

// The bytes of a run read through PC 850 when that table is selected, else as ASCII.
std::string Le(const std::string& bytes, bool pc850) {
    if (!pc850) return bytes;
    iconv_t cd = iconv_open("UTF-8", "CP850");
    std::string out(bytes.size() * 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size(), outLeft = out.size();
    char* to = out.data();
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

Leitura Decodifica(const std::string& b) {
    Leitura r;
    int pagina = 1, linha = 1, linhasPorPolegada = 6, tabela = 0;
    std::map<int, std::pair<int, int>> tabelas{{0, {0, 0}}, {1, {1, 0}}, {2, {0, 0}}, {3, {1, 0}}};
    bool superiores = false;  // ESC 6: codes 0x80 to 0x9F print
    int base = 10;
    bool condensado = false, duplo = false;
    double x = 0;
    Texto* atual = nullptr;
    // The pitch the writer means: 10 or 12 cpi, condensed 17 or 20, halved by double width.
    const auto passo = [&] {
        const double p = condensado ? (base == 12 ? 20 : 17) : base;
        return duplo ? p / 2 : p;
    };
    const auto pc850 = [&] { return tabelas[tabela] == std::pair{3, 0}; };
    r.LinhasDaPagina[1] = 66;
    for (size_t i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c == 0x1B) {
            atual = nullptr;
            const char cmd = b.at(i + 1);
            switch (cmd) {
                case '@':
                    tabela = 0, superiores = false, base = 10, condensado = duplo = false;
                    i += 2;
                    break;
                case '(':
                    // ESC ( t 3 0 d1 d2 d3
                    EXPECT_EQ(b.at(i + 2), 't');
                    tabelas[b.at(i + 5)] = {b.at(i + 6), b.at(i + 7)};
                    i += 8;
                    break;
                case 't':
                    tabela = b.at(i + 2), i += 3;
                    break;
                case '6':
                    superiores = true, i += 2;
                    break;
                case '7':
                    superiores = false, i += 2;
                    break;
                case '2':
                    linhasPorPolegada = 6, i += 2;
                    break;
                case '0':
                    linhasPorPolegada = 8, i += 2;
                    break;
                case 'C':
                    r.LinhasDaPagina[pagina] = static_cast<unsigned char>(b.at(i + 2)), i += 3;
                    break;
                case 'P':
                    base = 10, i += 2;
                    break;
                case 'M':
                    base = 12, i += 2;
                    break;
                case 'W':
                    duplo = b.at(i + 2) != 0, i += 3;
                    break;
                case 'j':
                    r.Recuos.push_back("página " + std::to_string(pagina) + ", linha " +
                                       std::to_string(linha));
                    linha -= static_cast<unsigned char>(b.at(i + 2)) / (216 / linhasPorPolegada);
                    i += 3;
                    break;
                case '$':
                    x = (static_cast<unsigned char>(b.at(i + 2)) +
                         256 * static_cast<unsigned char>(b.at(i + 3))) /
                        60.0;
                    i += 4;
                    break;
                default:
                    ADD_FAILURE() << "comando ESC " << cmd << " desconhecido no byte " << i;
                    return r;
            }
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            atual = nullptr;
            if (c == '\r') x = 0;
            if (c == '\n') ++linha;
            if (c == '\f') {
                ++pagina, linha = 1;
                r.LinhasDaPagina[pagina] = r.LinhasDaPagina[pagina - 1];
            }
            if (c == 0x0F) condensado = true;
            if (c == 0x12) condensado = false;
            ++i;
            continue;
        }
        if (c >= 0x80 && (!pc850() || (c < 0xA0 && !superiores)))
            r.Faltas.push_back("byte 0x" + (std::stringstream() << std::hex << int{c}).str() +
                               " sem tabela que o tenha, na página " + std::to_string(pagina) + ", linha " +
                               std::to_string(linha));
        if (atual == nullptr) {
            r.Textos.push_back({pagina, linha, x, passo(), "", ""});
            atual = &r.Textos.back();
        }
        atual->Bytes += static_cast<char>(c);
        x += 1 / atual->Passo;
        ++i;
    }
    return r;
}

// ---- the layouts ----------------------------------------------------------------------------

// The rows added to order 4's invoice (and to the standalone form's typed rows): 26 products whose
// certificate description is 100 characters with accents, typographic quotes, a dash and two accents
// typed as combining marks after their letters (PREC + U+0327 O, JOSE + U+0301, as pasted from some
// programs).
std::string Descricao(int i) {
    char n[8];
    std::snprintf(n, sizeof n, "%02d", i);
    std::string d = "PRODUTO " + std::string(n) +
                    " – “CORTE” BOVINO PREC\xcc\xa7O GOIÂNIA FRIGORÍFICO SÃO JOSE\xcc\x81 AÇOUGUE ";
    for (char c = 'A'; c <= 'Z'; ++c) d += c;
    d += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // 100 characters (the accented letters and signs are more than a byte each)
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < d.size() && chars < 100; ++chars) {
        size_t n = 1;
        while (i + n < d.size() && (static_cast<unsigned char>(d[i + n]) & 0xC0) == 0x80) ++n;
        out += d.substr(i, n);
        i += n;
    }
    return out;
}
// The description as the printer reads it: the letter and its combining accent as one, accents
// through PC 850, or their base letters where the printer removes them; the quotes and the dash as
// ASCII.
std::string DescricaoLida(int i, bool acentos) {
    std::string d = Descricao(i);
    const std::vector<std::pair<std::string, std::string>> trocas =
        acentos ? std::vector<std::pair<std::string, std::string>>{{"E\xcc\x81", "É"},
                                                                   {"C\xcc\xa7", "Ç"},
                                                                   {"–", "-"},
                                                                   {"“", "\""},
                                                                   {"”", "\""}}
                : std::vector<std::pair<std::string, std::string>>{
                      {"E\xcc\x81", "É"}, {"C\xcc\xa7", "Ç"}, {"–", "-"}, {"“", "\""}, {"”", "\""},
                      {"Ç", "C"},         {"Â", "A"},         {"Í", "I"}, {"Ã", "A"},  {"É", "E"}};
    for (const auto& [de, para] : trocas)
        for (size_t at; (at = d.find(de)) != std::string::npos;) d.replace(at, de.size(), para);
    return d;
}

std::string Sql() {
    std::string sql;
    for (int i = 1; i <= 26; ++i) {
        const std::string d = Descricao(i), s = std::to_string(100 + i);
        sql +=
            "INSERT INTO TORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, "
            "TIPO_CLASSIFICACAO, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, PESO_BRUTO, QUANTIDADE_EMBALAGEM, "
            "COMESTIVEL, DESCRICAO_CERTIFICADO, NATUREZA_VOLUME, ROMANEIO_COMPOSICAO, ID_GRUPO_ICMS, ATIVO, "
            "ESPECIE_VOLUME, SIF, ID_CLASSIFICACAO_FISCAL) VALUES (" +
            s + ", '" + std::to_string(3000 + i) + "', '" + d + "', 3, 'CO', 'CX', 2, 2.3, 36, 1, '" + d +
            "', 'CAIXAS', 0, 10, 1, 'CAIXAS', '1234', 2);\n";
        sql +=
            "INSERT INTO TORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
            "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO_LIQUIDO, PESO) VALUES (" +
            s + ", 1, " + s + ", 10, 1234.5, 1234.5);\n";
        sql +=
            "INSERT INTO TORVA_VEN.TEMP_CERTIFICADO_AVULSA (USUARIO, SEQUENCIA, SEQUENCIAL_PRODUTO, PESO, "
            "VOLUME, NATUREZA) VALUES ('ANA', " +
            std::to_string(2 + i) + ", " + s + ", 1234.5, 10, 'CAIXAS');\n";
    }
    return sql;
}

// The host's wide carriage: 231 columns of 17 cpi.
constexpr double kCarroLargo = 231.0 / 17;

struct Layout {
    const char* Entrada;
    const char* Sql = "";  // the company's choice, where the layout has two footers
    bool AnoAlemDoCarro =
        false;  // its Part sets the date line's year past even the wide carriage (13.6 inches)
    double Largura = kCarroLargo;  // the form's width in inches, where the layout sets its own
};

std::ostream& operator<<(std::ostream& os, const Layout& l) {
    return os << l.Entrada << (*l.Sql != 0 ? " (rodapé próprio)" : "");
}

// The company prints its footer in full (the reduced footer is the demo company's choice).
constexpr const char* kRodapeProprio = "UPDATE TORVA_VEN.PARAMETROS SET SOMA_FRETE_NOTA = 1;";

const Layout kLayouts[] = {
    {"impressao_certificado_sanitario_ostrevo"},
    {"impressao_certificado_sanitario_brisova"},
    {"ImpressaoCertificadoSanitarioOstrevoQuelta"},
    {"ImpressaoGuiaTransitoOstrevoQuelta"},
    {"impressao_certificado_sanitario_ostrevo_lenhal"},
    {"impressao_guia_transito_ostrevo_lenhal"},
    {"impressao_certificado_sanitario_ostrevo_morvel"},
    {"impressao_certificado_sanitario_ovenis", "", false, 155.0 / 17},
    {"impressao_guia_transito_fontel", "", false, 136.0 / 17},
    {"impressao_guia_transito_ostrevo"},
    {"impressao_certificado_sanitario_tulmavia"},
    {"impressao_certificado_sanitario_tulmavianorte"},
    {"impressao_guia_transito_tulmavia"},
    {"impressao_certificado_sanitario_pellacor", "", false, 94.0 / 10},
    {"impressao_guia_transito_tulmavianorte"},
    {"impressao_certificado_sanitario_harnecorp"},
    {"impressao_guia_transito_harnecorpbeef"},
    {"impressao_guia_transito_lorvanta"},
    {"impressao_guia_transito_ismerra"},
    {"impressao_certificado_sanitario_avulso_harnecorp"},
    {"impressao_guia_transito_avulso_harnecorp"},
    {"impressao_certificado_sanitario_darvik"},
    {"impressao_certificado_sanitario_darvik_para"},
    {"impressao_guia_transito_darvik"},
    {"impressao_guia_transito_darvik_para"},
    {"impressao_certificado_sanitario_cutrello"},
    {"ImpressaoGuiaTransitoCutrello"},
    {"impressao_certificado_sanitario_trevalia", "", true},
    {"impressao_guia_transito_trevalia", "", true},
    {"impressao_certificado_sanitario_wenlora", "", true},
    {"impressao_guia_transito_wenlora"},
    {"impressao_guia_transito_wenlora", kRodapeProprio},
    {"ImpressaoGuiaTransitoGalvena"},
    {"ImpressaoGuiaTransitoGalvena", kRodapeProprio},
    {"impressao_guia_transito_galvena_parvella"},
    {"impressao_guia_transito_quelta", "", true},
    {"impressao_certificado_sanitario_wxrbeef"},
    {"impressao_guia_transito_wxrbeef"},
    {"impressao_certificado_sanitario_tkh_alimentos"},
    {"impressao_guia_transito_tkh_alimentos"},
};

std::string Aspas(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
std::string Arquivo(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class Paginas : public ::testing::TestWithParam<Layout> {
  protected:
    void SetUp() override {
        std::string nome = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : nome) c = c == '/' ? '_' : c;
        dir_ = fs::temp_directory_path() / ("paginas_test_" + std::to_string(::getpid()) + "_" + nome);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path settings = dir_ / "torva_vendas.ini";
        std::ofstream(settings) << "[TORVA_USER]\nPassword=TESTE4ROLE7TESTE4ROLE7TESTE4R\n";
        fs::permissions(settings, fs::perms::owner_read | fs::perms::owner_write);
        ::setenv("TORVA_VENDAS_CONFIG", settings.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("TORVA_VENDAS_CONFIG");
        fs::remove_all(dir_);
    }
    // torva-host with the arguments: its exit code, its output.
    std::pair<int, std::string> Host(const std::vector<std::string>& args) {
        std::string cmd = Aspas(TORVA_HOST_EXE);
        for (const auto& a : args) cmd += " " + Aspas(a);
        cmd += " >" + Aspas((dir_ / "out").string()) + " 2>&1 </dev/null";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Arquivo(dir_ / "out")};
    }
    fs::path dir_;
};

TEST_P(Paginas, ThePrinterReadsEveryPage) {
    const Layout& l = GetParam();
    const std::string db = (dir_ / "demo.db").string(), prn = (dir_ / "job.prn").string();
    ASSERT_EQ(Host({"init", db}).first, 0);
    std::ofstream(dir_ / "fixture.sql") << Sql() << l.Sql << "\n";
    const auto [sqlCode, sqlOut] =
        Host({"sql", db, "--file", (dir_ / "fixture.sql").string(), "--exit-on-error"});
    ASSERT_EQ(sqlCode, 0) << sqlOut;
    std::vector<std::string> args{"print",
                                  db,
                                  l.Entrada,
                                  "--out",
                                  prn,
                                  "--now",
                                  "15/03/2024 10:30",
                                  "--set",
                                  "Memo1=“Observação” – Frigorífico São José",
                                  "--library",
                                  REAL_LIBRARY};
    if (std::string(l.Entrada).find("avulso") == std::string::npos)
        args.insert(args.begin() + 3, {"--orders", "4"});
    const auto [code, out] = Host(args);
    ASSERT_EQ(code, 0) << out;
    const bool acentos = out.find("RDprint2") != std::string::npos;  // the printer that transliterates
    const std::string bytes = Arquivo(prn);
    Leitura r = Decodifica(bytes);
    const bool pc850 = bytes.find("\x1b(t\x03\x00\x01\x03\x00"s) != std::string::npos;
    for (Texto& t : r.Textos) t.Lido = Le(t.Bytes, pc850);

    // No byte the printer's table does not hold.
    EXPECT_TRUE(r.Faltas.empty()) << r.Faltas.size() << " bytes, o primeiro: " << r.Faltas.front();
    // The paper only goes forward.
    EXPECT_TRUE(r.Recuos.empty()) << r.Recuos.size() << " recuos do papel, o primeiro na "
                                  << r.Recuos.front();
    // No text past the form's width.
    for (const Texto& t : r.Textos)
        EXPECT_LE(t.Em(t.Bytes.size()), l.Largura + 1e-6)
            << "página " << t.Pagina << ", linha " << t.Linha << ": \"" << t.Lido
            << "\" passa da largura do formulário";

    // The descriptions read back: each printed one is the start of its row's, accents and all on the
    // printer that transliterates, without them on the other.
    int descricoes = 0, comAcentoComposto = 0;
    for (const Texto& t : r.Textos) {
        if (t.Lido.rfind("PRODUTO ", 0) != 0) continue;
        ++descricoes;
        const int i = std::stoi(t.Lido.substr(8, 2));
        const std::string esperada = DescricaoLida(i, acentos);
        EXPECT_EQ(esperada.substr(0, t.Lido.size()), t.Lido)
            << "página " << t.Pagina << ", linha " << t.Linha;
        if (t.Lido.find("O GOI") != std::string::npos) ++comAcentoComposto;
    }
    EXPECT_GE(descricoes, 26);
    EXPECT_GE(comAcentoComposto, 26);  // each reaches past the letter typed with its combining accent

    // No text runs into another's printed characters (texts at the same place overprint only
    // blanks), and no footer item stands on a line that holds a body row.
    const std::vector<std::string> rodape{"15432", "GRAUS", "LC-000245", "Março", "Marco"};
    std::map<std::pair<int, int>, std::vector<const Texto*>> linhas;
    for (const Texto& t : r.Textos) linhas[{t.Pagina, t.Linha}].push_back(&t);
    for (const auto& [onde, textos] : linhas) {
        const auto [pagina, linha] = onde;
        bool corpo = false;
        for (const Texto* t : textos) corpo = corpo || t->Lido.rfind("PRODUTO ", 0) == 0;
        for (const Texto* t : textos) {
            if (corpo) {
                for (const std::string& item : rodape) {
                    EXPECT_EQ(t->Lido.find(item), std::string::npos)
                        << "rodapé \"" << t->Lido << "\" sobre a linha " << linha << " da página " << pagina
                        << ", que tem um produto";
                }
            }
            for (const Texto* u : textos) {
                if (u <= t) continue;
                for (size_t i = 0; i < t->Bytes.size(); ++i) {
                    if (t->Bytes[i] == ' ') continue;
                    for (size_t k = 0; k < u->Bytes.size(); ++k)
                        if (u->Bytes[k] != ' ' && t->Em(i) < u->Em(k + 1) - 1e-6 &&
                            u->Em(k) < t->Em(i + 1) - 1e-6) {
                            ADD_FAILURE() << "página " << pagina << ", linha " << linha << ": \"" << t->Lido
                                          << "\" corre sobre \"" << u->Lido << "\"";
                            i = t->Bytes.size();
                            break;
                        }
                }
            }
        }
        // Every line within the form.
        EXPECT_LE(linha, r.LinhasDaPagina[pagina]) << "página " << pagina << ": " << textos.front()->Lido;
        EXPECT_GE(linha, 1) << "página " << pagina << ": " << textos.front()->Lido;
    }
    // No text past the page the layout prints on (its Part's year past the wide carriage aside).
    std::istringstream saida(out);
    for (std::string linha; std::getline(saida, linha);)
        if (linha.find("beyond the page") != std::string::npos &&
            !(l.AnoAlemDoCarro && (linha.ends_with(": 2024") || linha.ends_with(": 24"))))
            ADD_FAILURE() << linha;
}

// ---- texts typed with combining accents ---------------------------------------------------

// The accented letters of the texts below, composed and as a letter followed by its combining
// accent (as text pasted from some programs arrives).
const std::vector<std::pair<std::string, std::string>> kDecomposicoes{
    {"Á", "A\xcc\x81"}, {"É", "E\xcc\x81"}, {"Í", "I\xcc\x81"}, {"Ó", "O\xcc\x81"}, {"Ú", "U\xcc\x81"},
    {"Â", "A\xcc\x82"}, {"Ê", "E\xcc\x82"}, {"Ô", "O\xcc\x82"}, {"Ã", "A\xcc\x83"}, {"Õ", "O\xcc\x83"},
    {"Ç", "C\xcc\xa7"}, {"á", "a\xcc\x81"}, {"é", "e\xcc\x81"}, {"í", "i\xcc\x81"}, {"ó", "o\xcc\x81"},
    {"ú", "u\xcc\x81"}, {"â", "a\xcc\x82"}, {"ê", "e\xcc\x82"}, {"ô", "o\xcc\x82"}, {"ã", "a\xcc\x83"},
    {"õ", "o\xcc\x83"}, {"ç", "c\xcc\xa7"}, {"à", "a\xcc\x80"}};

std::string Troca(std::string d, bool decompoe) {
    for (const auto& [composta, decomposta] : kDecomposicoes) {
        const std::string& de = decompoe ? composta : decomposta;
        const std::string& para = decompoe ? decomposta : composta;
        for (size_t at = 0; (at = d.find(de, at)) != std::string::npos; at += para.size())
            d.replace(at, de.size(), para);
    }
    return d;
}

// The database's texts the layouts print, right-aligned, cut, filled and justified: the customer
// and its city (consignee, destination), the company and its city (sender, shipper, footer city),
// the order's certificate observation (cut in chunks of 126 and 86, justified); and the product
// descriptions of the rows above.
std::string TextosDoBanco(bool decompoe) {
    const std::string obs =
        "PRODUTO INSPECIONADO E LIBERADO PARA CONSUMO HUMANO, TRANSPORTADO SOB REFRIGERAÇÃO CONTÍNUA. "
        "CONSERVAÇÃO ENTRE 0 E 4 GRAUS; INSPEÇÃO SANITÁRIA CONCLUÍDA NA EXPEDIÇÃO DO FRIGORÍFICO SÃO "
        "JOSÉ, COM CONFERÊNCIA DAS AÇÕES DE HIGIENIZAÇÃO, DA EMBALAGEM E DA ROTULAGEM. ÚLTIMA "
        "VERIFICAÇÃO À SAÍDA: ÍNTEGRA.";
    const std::string sql =
        "UPDATE TORVA_FIN.CLIENTE SET RAZAO_SOCIAL = 'AÇOUGUE SÃO JOÃO DA CONCEIÇÃO LTDA', "
        "CIDADE = 'SÃO JOSÉ DA CONCEIÇÃO';\n"
        "UPDATE TORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'FRIGORÍFICO SÃO JOSÉ DO PIAUÍ LTDA', "
        "CIDADE = 'CONCEIÇÃO DO ARAGUAIA';\n"
        "UPDATE TORVA_VEN.PEDIDO SET OBSERVACAO_CERTIFICADO = '" +
        obs + "';\n";
    return Troca(sql, decompoe) + (decompoe ? Sql() : Troca(Sql(), false));
}

// The certificate form's texts: the body's observation (a memo, wrapped and cut by the layouts) and
// the general observation; on the standalone form, its observation, consignee, destination and sender.
std::vector<std::string> TextosDoFormulario(bool decompoe, bool avulso) {
    const std::string memo =
        "Memo1=Observação: carne bovina resfriada, transportada sob refrigeração contínua; inspeção "
        "concluída às 10h30 no Frigorífico São José, liberação e conferência pela equipe técnica da "
        "Conceição, com emissão à expedição.\\nSegunda linha: ÁÉÍÓÚ âêô ãõ ç.";
    const std::vector<std::string> textos =
        avulso ? std::vector<std::string>{memo, "Edit2=AÇOUGUE SÃO JOÃO DA CONCEIÇÃO",
                                          "Edit4=SÃO JOSÉ DA CONCEIÇÃO - GO", "Edit13=FRIGORÍFICO SÃO JOSÉ"}
               : std::vector<std::string>{memo, "edObsGeral=CONSERVAÇÃO À TEMPERATURA DE REFRIGERAÇÃO"};
    std::vector<std::string> args;
    for (const std::string& t : textos) args.insert(args.end(), {"--set", Troca(t, decompoe)});
    return args;
}

// Each page the printer reads, line by line: where each text starts and what it reads.
std::vector<std::string> PaginasLidas(const std::string& bytes) {
    Leitura r = Decodifica(bytes);
    const bool pc850 = bytes.find("\x1b(t\x03\x00\x01\x03\x00"s) != std::string::npos;
    std::vector<std::string> out;
    for (Texto& t : r.Textos) {
        std::ostringstream l;
        l << "página " << t.Pagina << ", linha " << t.Linha << ", a " << t.De << " pol. (" << t.Passo
          << " cpp): " << Le(t.Bytes, pc850);
        out.push_back(l.str());
    }
    return out;
}

// The same texts typed with combining accents, in the database and in the certificate form, print
// page for page as the composed ones: the alignments, cuts, fills, wraps and justifications count
// printed letters, and no cut parts a letter from its accent.
TEST_P(Paginas, TextsWithCombiningAccentsPrintAsComposedOnes) {
    const Layout& l = GetParam();
    std::vector<std::string> paginas[2];
    for (const bool decompoe : {false, true}) {
        const std::string db = (dir_ / (decompoe ? "decomposto.db" : "composto.db")).string();
        const std::string prn = (dir_ / (decompoe ? "decomposto.prn" : "composto.prn")).string();
        ASSERT_EQ(Host({"init", db}).first, 0);
        std::ofstream(dir_ / "fixture.sql") << TextosDoBanco(decompoe) << l.Sql << "\n";
        const auto [sqlCode, sqlOut] =
            Host({"sql", db, "--file", (dir_ / "fixture.sql").string(), "--exit-on-error"});
        ASSERT_EQ(sqlCode, 0) << sqlOut;
        std::vector<std::string> args{"print", db, l.Entrada, "--out", prn, "--now", "15/03/2024 10:30"};
        const bool avulso = std::string(l.Entrada).find("avulso") != std::string::npos;
        if (!avulso) args.insert(args.begin() + 3, {"--orders", "4"});
        for (const std::string& a : TextosDoFormulario(decompoe, avulso)) args.push_back(a);
        args.insert(args.end(), {"--library", REAL_LIBRARY});
        const auto [code, out] = Host(args);
        ASSERT_EQ(code, 0) << out;
        paginas[decompoe] = PaginasLidas(Arquivo(prn));
    }
    ASSERT_FALSE(paginas[0].empty());
    const size_t n = std::min(paginas[0].size(), paginas[1].size());
    for (size_t i = 0; i < n; ++i)
        if (paginas[0][i] != paginas[1][i]) {
            ADD_FAILURE() << "composto:   " << paginas[0][i] << "\ndecomposto: " << paginas[1][i];
            break;
        }
    EXPECT_EQ(paginas[0].size(), paginas[1].size());
}

// The order print ("Venda (Matricial)" from the order list) on its 80 columns of 10 cpi: an agent's
// trade name of 60 characters, a district of 40, a phone of 20 and an address of 59 with its number
// (each within its column) end at column 80, the agent's name cut to 40 at column 50 as far as the
// form holds it; the layout hands the printer nothing beyond the page, and the paper only goes
// forward.
class PedidoMatricial : public Paginas {};

TEST_F(PedidoMatricial, AnAgentOfSixtyAndADistrictOfFortyEndAtColumnEighty) {
    const std::string db = (dir_ / "demo.db").string(), prn = (dir_ / "pedidos.prn").string();
    ASSERT_EQ(Host({"init", db}).first, 0);
    const std::string fantasia = "REPRESENTACOES COMERCIAIS DO CENTRO-OESTE E NORTE DO BRASIL";  // 59
    const std::string bairro = "JARDIM DAS AGUAS CLARAS DO SETOR NORTE I";                       // 40
    std::ofstream(dir_ / "fixture.sql")
        << "UPDATE TORVA_VEN.ENTIDADE SET FANTASIA = '" << fantasia << "X', BAIRRO = '" << bairro
        << "', TELEFONE = '(62) 99999-8888 r123', NUMERO = '1234567890', "
           "ENDERECO = 'AVENIDA DOS FRIGORIFICOS DA REGIAO METROPOLITANA DE GOIANIA';\n";
    const auto [sqlCode, sqlOut] =
        Host({"sql", db, "--file", (dir_ / "fixture.sql").string(), "--exit-on-error"});
    ASSERT_EQ(sqlCode, 0) << sqlOut;
    std::ofstream(dir_ / "pedidos.script") << R"S(form F_DigitacaoPedido
pick ComboPeriodo "Periodo Personalizado"
type Data "01/03/2024"
type DataFinal "31/03/2024"
click B_Localiza
click btnSelecionarTodos
when F_DigitacaoPedidoParametroRelatorio
  pick RadioGroup1 "Venda (Matricial)"
  click B_Visualiza
  close
end
click B_Print
close
)S";
    const auto [code, out] = Host({"run", db, "--script", (dir_ / "pedidos.script").string(), "--library",
                                   REAL_LIBRARY, "--escp", prn});
    ASSERT_EQ(code, 0) << out;
    const std::string bytes = Arquivo(prn);
    Leitura r = Decodifica(bytes);
    const bool pc850 = bytes.find("\x1b(t\x03\x00\x01\x03\x00"s) != std::string::npos;
    for (Texto& t : r.Textos) t.Lido = Le(t.Bytes, pc850);
    EXPECT_TRUE(r.Recuos.empty()) << r.Recuos.size() << " recuos do papel, o primeiro na "
                                  << r.Recuos.front();
    EXPECT_TRUE(r.Faltas.empty()) << r.Faltas.front();
    int vendedores = 0, bairros = 0;
    for (const Texto& t : r.Textos) {
        EXPECT_LE(t.Em(t.Bytes.size()), 8.0 + 1e-6)
            << "página " << t.Pagina << ", linha " << t.Linha << ": \"" << t.Lido << "\" passa da coluna 80";
        // Column 50 is 4.9 inches in: 31 characters to column 80.
        if (t.Lido.rfind("VENDEDOR ", 0) == 0) {
            ++vendedores;
            EXPECT_NEAR(t.De, 4.9, 1e-6);
            EXPECT_EQ(t.Lido, ("VENDEDOR " + fantasia).substr(0, 31));
        }
        if (t.Lido.rfind("BAIRRO ", 0) == 0) {
            ++bairros;
            EXPECT_EQ(t.Lido, ("BAIRRO   " + bairro).substr(0, 31));
        }
    }
    EXPECT_GE(vendedores, 2) << out;
    EXPECT_EQ(bairros, vendedores);
    EXPECT_EQ(out.find("beyond the page"), std::string::npos) << out;
}

// The order print cuts and places an agent, a district and an address typed with combining accents
// as the same texts composed: its pages read the same.
TEST_F(PedidoMatricial, TextsWithCombiningAccentsPrintAsComposedOnes) {
    std::vector<std::string> paginas[2];
    for (const bool decompoe : {false, true}) {
        const std::string db = (dir_ / (decompoe ? "decomposto.db" : "composto.db")).string();
        const std::string prn = (dir_ / (decompoe ? "decomposto.prn" : "composto.prn")).string();
        ASSERT_EQ(Host({"init", db}).first, 0);
        std::ofstream(dir_ / "fixture.sql") << Troca(
            "UPDATE TORVA_VEN.ENTIDADE SET FANTASIA = 'REPRESENTAÇÕES DO SÃO JOSÉ E DA CONCEIÇÃO DO "
            "PIAUÍ', BAIRRO = 'JARDIM DAS ÁGUAS DA CONCEIÇÃO', "
            "ENDERECO = 'AVENIDA DOS FRIGORÍFICOS DA REGIÃO DE GOIÂNIA';\n",
            decompoe);
        const auto [sqlCode, sqlOut] =
            Host({"sql", db, "--file", (dir_ / "fixture.sql").string(), "--exit-on-error"});
        ASSERT_EQ(sqlCode, 0) << sqlOut;
        std::ofstream(dir_ / "pedidos.script") << R"S(form F_DigitacaoPedido
pick ComboPeriodo "Periodo Personalizado"
type Data "01/03/2024"
type DataFinal "31/03/2024"
click B_Localiza
click btnSelecionarTodos
when F_DigitacaoPedidoParametroRelatorio
  pick RadioGroup1 "Venda (Matricial)"
  click B_Visualiza
  close
end
click B_Print
close
)S";
        const auto [code, out] = Host({"run", db, "--script", (dir_ / "pedidos.script").string(), "--library",
                                       REAL_LIBRARY, "--escp", prn});
        ASSERT_EQ(code, 0) << out;
        paginas[decompoe] = PaginasLidas(Arquivo(prn));
    }
    ASSERT_FALSE(paginas[0].empty());
    EXPECT_EQ(paginas[1], paginas[0]);
}

INSTANTIATE_TEST_SUITE_P(TodosOsLayouts, Paginas, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& i) {
                             std::string n =
                                 std::string(i.param.Entrada) + (*i.param.Sql != 0 ? "_rodape_proprio" : "");
                             return n;
                         });

}  // namespace
