# The program's libraries in layers, lowest first. A library may link its own
# layer and the layers below it, never one above: configuring fails on an
# upward link, naming it. docs/layers.md explains the layers.
set(VELMAR_LAYERS
    "data:velmar_files,velmar_access,velmar_schema,velmar_data"
    "base:velmar_base"
    "framework:velmar_framework,velmar_browse"
    "business:velmar_records,velmar_report_engine,velmar_report_designer,velmar_reports,velmar_xlsx"
    "shell:velmar_app"
)

function(velmar_check_layers)
    set(level 0)
    foreach(layer IN LISTS VELMAR_LAYERS)
        string(REPLACE ":" ";" parts "${layer}")
        list(GET parts 1 names)
        string(REPLACE "," ";" names "${names}")
        foreach(name IN LISTS names)
            set(level_of_${name} ${level})
        endforeach()
        math(EXPR level "${level} + 1")
    endforeach()
    foreach(layer IN LISTS VELMAR_LAYERS)
        string(REPLACE ":" ";" parts "${layer}")
        list(GET parts 1 names)
        string(REPLACE "," ";" names "${names}")
        foreach(name IN LISTS names)
            if(NOT TARGET ${name})
                message(FATAL_ERROR "Layer check: no library ${name}")
            endif()
            get_target_property(links ${name} LINK_LIBRARIES)
            foreach(link IN LISTS links)
                if(DEFINED level_of_${link} AND level_of_${link} GREATER level_of_${name})
                    message(FATAL_ERROR "Upward link: ${name} links ${link}, a higher layer")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
