# AddressSanitizer and UndefinedBehaviorSanitizer for the whole tree, every
# finding fatal. A program that loads the sanitized module is built the same way.
if(PFS_SANITIZE)
    set(PFS_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                            -fno-omit-frame-pointer)
    add_compile_options(${PFS_SANITIZER_FLAGS})
    add_link_options(${PFS_SANITIZER_FLAGS})
endif()
