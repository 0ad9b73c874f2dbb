raise ImportError("this scipy is broken on purpose")
