# tarvex_render_support: the scenes that the screenshot tools draw and the
# reference-image tests compare (unit view and widget sheets, the dressed
# editor, the preset panel's states). Included by the tests and by each tool
# that needs it; whichever comes first defines the library.
if (NOT TARGET tarvex_render_support)
    add_library (tarvex_render_support STATIC
        "${CMAKE_CURRENT_LIST_DIR}/SceneImages.cpp"
        "${CMAKE_CURRENT_LIST_DIR}/UnitSheet.cpp"
        "${CMAKE_CURRENT_LIST_DIR}/WidgetSheet.cpp"
        "${CMAKE_CURRENT_LIST_DIR}/EditorScenes.cpp"
        "${CMAKE_CURRENT_LIST_DIR}/PresetPanelScene.cpp")
    target_link_libraries (tarvex_render_support PUBLIC tarvex_shared)
    target_include_directories (tarvex_render_support PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
endif()
