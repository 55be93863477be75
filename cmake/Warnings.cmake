# Warnings for every target of the project; errors when PFS_WERROR is set.
add_compile_options(-Wall -Wextra)
if(PFS_WERROR)
    add_compile_options(-Werror)
endif()
