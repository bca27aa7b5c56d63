// Logic of the registry folder: statements, computations and layouts, no widgets.
