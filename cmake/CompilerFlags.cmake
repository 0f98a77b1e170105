# Warning and sanitizer flags shared by every target of the project.
add_compile_options(-Wall -Wextra)
if(QUORVANT_WERROR)
    add_compile_options(-Werror)
endif()

if(QUORVANT_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined
                   -fno-omit-frame-pointer)
    add_compile_options(${sanitizers})
    add_link_options(${sanitizers})
    # GCC's flow analysis under the sanitizers reports uninitialised reads inside the standard
    # library that do not exist.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
endif()
