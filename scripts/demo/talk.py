"""The tour's talk stop. Not built yet: it adds nothing."""


def contribute(tour):
    del tour
