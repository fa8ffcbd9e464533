# The framework's base forms and dialogs: record editor, browse grid, single / consult / OK-Cancel
# bases, the re-authentication and reason dialogs.
torva_library(torva_forms
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/C_OrdenacaoTitulo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_Permissoes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_TeclaEnter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Traducao.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_Componentes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_Global_Form5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_Single_Form5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_Consult_Form5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_Filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_DetailGrid5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_EntryGrid5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_Login_Confirmacao.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_MotivoSintegra.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_PesquisaGlobal5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_PesquisaGlobal2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_PesquisaGlobal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_Preview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/C_Print_Form5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_RelatorioExportar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_Erro.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_FiltroGlobal2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_Relatorio_Default5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/U_Listagem5.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Recusa.cpp
  DEPS torva_framework torva_datamodule torva_report torva_export torva_ui_db torva_ui torva_lang torva_db
       torva_rtl)
