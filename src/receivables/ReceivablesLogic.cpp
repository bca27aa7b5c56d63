// Logic of the receivables folder: statements, computations and layouts, no widgets.
